#pragma once
// A window of a test's own and a world drawing into it with the OpenGL renderer.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "XvfbGlLeaks.hpp"
#include "XvfbServer.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/OpenGLRenderer.hpp"
#include "engine/render/RenderSystem.hpp"
#include "support/TempDirectory.hpp"

namespace e2e {

struct GlWorld {
    engine::OpenGLRenderer* gl = nullptr;
    engine::RenderSystem* render = nullptr;  // nullptr when the window or the renderer failed
};

// Opens a `width` x `height` window and a world (saves in `dataDirectory`) drawing into it, the
// window's events pumped at the start of every frame. On failure `error` says what failed.
// Reset the world before the window: it draws into it.
inline GlWorld OpenGlWorld(int width, int height, const std::filesystem::path& dataDirectory,
                           std::unique_ptr<engine::Window>& window, std::unique_ptr<engine::World>& world,
                           std::string& error) {
    window = engine::Window::Create({.width = width, .height = height, .vsync = false}, &error);
    if (!window) return {};
    PinGlDriver();
    world = std::make_unique<engine::World>(engine::WorldConfig{.dataDirectory = dataDirectory});
    auto renderer = engine::OpenGLRenderer::Create(*window, &error);
    if (!renderer) return {};
    GlWorld opened;
    opened.gl = renderer.get();
    opened.render = &engine::RenderSystem::Install(*world, std::move(renderer));
    engine::Window* events = window.get();
    world->AddPoller(engine::FramePhase::Events, [events] { events->PumpEvents(); });
    return opened;
}

// The test scenes' viewpoint: the main camera at eye height 3 m behind the origin looking along
// +z at `clear`, and a sun from above and to the side with a grey ambient.
inline engine::Camera& AddCameraAndSun(engine::World& world, engine::Color clear) {
    engine::GameObject& cameraObject = world.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
    camera.backgroundColor = clear;
    cameraObject.transform().setPosition({0, 1, -3});
    auto& sun = world.CreateObject("Sun").AddComponent<engine::Light>();
    sun.transform().setLocalEulerAngles({50, 30, 0});
    sun.ambientColor = engine::Color(0.3f, 0.3f, 0.3f);
    return camera;
}

// A test with a kWidth x kHeight window of its own on a virtual screen and a world drawing
// into it, saving in `dir`: call OpenWorld() (under ASSERT_NO_FATAL_FAILURE) from SetUp. The
// world goes before the window at the end.
class GlWorldTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 1280, kHeight = 720;

    void OpenWorld() {
        ASSERT_TRUE(screen.xvfb.ok()) << screen.xvfb.error();
        std::string error;
        const GlWorld opened = OpenGlWorld(kWidth, kHeight, dir.Path(), window, world, error);
        ASSERT_TRUE(opened.render) << error;
        gl = opened.gl;
        render = opened.render;
    }
    void TearDown() override { world.reset(); }

    XvfbDisplay screen{kWidth, kHeight};
    testing_support::TempDirectory dir;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::World> world;
    engine::OpenGLRenderer* gl = nullptr;
    engine::RenderSystem* render = nullptr;
};

}  // namespace e2e
