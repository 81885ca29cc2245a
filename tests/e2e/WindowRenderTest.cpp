// The real window on a private Xvfb display with Mesa's software OpenGL: a lit box and a
// screen canvas with a panel and a text label are drawn, read back and looked at; and a
// window asked for where there is no display fails with a reason.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include "e2e/Pixels.hpp"
#include "support/ScopedEnv.hpp"

#include <cmath>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

#include "XvfbGlLeaks.hpp"
#include "XvfbServer.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Light.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/OpenGLRenderer.hpp"
#include "engine/render/RenderQuality.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "support/TempDirectory.hpp"

namespace {

using engine::Color;

using testing_support::ScopedEnv;

using e2e::At;
using e2e::Near;
using e2e::Rgb;

int Brightness(Rgb c) { return c.r + c.g + c.b; }

TEST(WindowWithoutDisplay, CreateFailsWithAReasonInsteadOfCrashing) {
    ScopedEnv display("DISPLAY", std::nullopt);
    ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    std::string error;
    auto window = engine::Window::Create({}, &error);
    EXPECT_FALSE(window);
    EXPECT_EQ(error.rfind("Window: ", 0), 0u) << error;
}

// A window of its own on a private display, with Mesa's software GL.
class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(xvfb.ok()) << xvfb.error();
        std::string error;
        window = engine::Window::Create({.width = 1280, .height = 720, .vsync = false}, &error);
        ASSERT_TRUE(window) << error;
        e2e::PinGlDriver();
    }

    e2e::XvfbServer xvfb{1280, 720};
    ScopedEnv display{"DISPLAY", xvfb.displayName()};
    ScopedEnv wayland{"WAYLAND_DISPLAY", std::nullopt};
    ScopedEnv driver{"SDL_VIDEODRIVER", "x11"};
    ScopedEnv software{"LIBGL_ALWAYS_SOFTWARE", "1"};
    std::unique_ptr<engine::Window> window;
    testing_support::TempDirectory dir;
};

// Queues the window event `what` for the test's window, as the display would send it.
void SendWindowEvent(SDL_WindowEventID what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    event.window.event = static_cast<Uint8>(what);
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// Records the application notifications its object receives.
class PauseRecorder final : public engine::Component {
public:
    std::vector<bool> pauses;
    void OnApplicationPause(bool paused) override { pauses.push_back(paused); }
};

TEST_F(WindowTest, WindowEventsReachListenersThenPauseAndQuitTheWorld) {
    engine::World world{engine::WorldConfig{.dataDirectory = dir.Path()}};
    auto& recorder = world.CreateObject("recorder").AddComponent<PauseRecorder>();
    std::vector<Uint32> seen;
    const int listener = window->AddEventListener([&](const void* e) {
        const auto* event = static_cast<const SDL_Event*>(e);
        if (event->type == SDL_WINDOWEVENT || event->type == SDL_QUIT) seen.push_back(event->type);
    });
    window->PumpEvents();  // whatever the display sent at start
    recorder.pauses.clear();
    seen.clear();

    SendWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    SendWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    SendWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);  // still minimised: still paused
    window->PumpEvents();
    EXPECT_EQ(recorder.pauses, std::vector<bool>{true});
    EXPECT_TRUE(window->paused());
    EXPECT_EQ(seen.size(), 3u);

    SendWindowEvent(SDL_WINDOWEVENT_RESTORED);
    window->PumpEvents();
    EXPECT_EQ(recorder.pauses, (std::vector<bool>{true, false}));
    EXPECT_FALSE(window->paused());

    window->RemoveEventListener(listener);
    EXPECT_FALSE(world.application().quitRequested);
    SendWindowEvent(SDL_WINDOWEVENT_CLOSE);
    window->PumpEvents();
    EXPECT_TRUE(window->closeRequested());
    EXPECT_TRUE(world.application().quitRequested);
    EXPECT_EQ(seen.size(), 4u);  // the removed listener heard nothing more
}

// Each way a window is put out of sight and brought back: nothing is drawn or presented in
// between, the world still steps, and drawing resumes at once.
TEST_F(WindowTest, AWindowOutOfSightIsNotDrawnUntilItCanBeSeenAgain) {
    struct Case {
        const char* name;
        SDL_WindowEventID away;
        SDL_WindowEventID back;
    };
    const Case cases[] = {
        {"minimised, restored", SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED},
        {"hidden, shown", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN},
        {"hidden, exposed", SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_EXPOSED},
    };
    engine::World world{engine::WorldConfig{.dataDirectory = dir.Path()}};
    std::string error;
    auto renderer = engine::OpenGLRenderer::Create(*window, &error);
    ASSERT_TRUE(renderer) << error;
    engine::RenderSystem& render = engine::RenderSystem::Install(world, std::move(renderer));
    engine::Window* events = window.get();
    world.AddPoller(engine::FramePhase::Events, [events] { events->PumpEvents(); });
    world.RunFrames(2);
    ASSERT_EQ(render.framesPresented(), 2u);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SendWindowEvent(c.away);
        const uint64_t before = render.framesPresented();
        const uint64_t stepped = world.time().frameCount;
        world.RunFrames(5);
        EXPECT_EQ(render.framesPresented(), before) << "nothing drawn while out of sight";
        EXPECT_EQ(world.time().frameCount, stepped + 5) << "the game still steps";
        EXPECT_FALSE(window->visible());
        EXPECT_FALSE(world.application().visible);

        SendWindowEvent(c.back);
        world.RunFrames(3);
        EXPECT_EQ(render.framesPresented(), before + 3) << "every frame drawn again";
        EXPECT_TRUE(window->visible());
        EXPECT_TRUE(world.application().visible);
    }
}

TEST_F(WindowTest, DrawsALitBoxAndATextLabelThatReadBack) {
    std::string error;
    EXPECT_EQ(window->drawableWidth(), 1280);
    EXPECT_EQ(window->drawableHeight(), 720);

    {
        engine::World world{engine::WorldConfig{.dataDirectory = dir.Path()}};
        auto renderer = engine::OpenGLRenderer::Create(*window, &error);
        ASSERT_TRUE(renderer) << error;
        engine::OpenGLRenderer* gl = renderer.get();
        engine::RenderSystem& system = engine::RenderSystem::Install(world, std::move(renderer));
        world.AddPoller(engine::FramePhase::Events, [&] { window->PumpEvents(); });
        engine::RenderQuality::SetQualityLevel(2);
        // The picture as drawn: the post pass's vignette would dim the clear colour read below.
        engine::RenderQuality::SetPostProcessing(false);

        const Color clear{0.1f, 0.1f, 0.3f};
        engine::GameObject& cameraObject = world.CreateObject("Main Camera");
        cameraObject.tag = "MainCamera";
        auto& camera = cameraObject.AddComponent<engine::Camera>();
        camera.backgroundColor = clear;
        cameraObject.transform().setPosition({0, 1, -3});

        auto& sun = world.CreateObject("Sun").AddComponent<engine::Light>();
        sun.transform().setLocalEulerAngles({50, 30, 0});
        sun.ambientColor = Color(0.3f, 0.3f, 0.3f);

        // Turned right by 30 degrees: its front face looks at the camera and a little to the
        // left, its right face shows on the right, side-on to the light.
        auto& box = world.CreateObject("Box").AddComponent<engine::MeshRenderer>(
            engine::Mesh::Box(), std::make_shared<engine::Material>("orange", Color::FromHex(0xE53935)));
        box.transform().setPosition({0, 1, 0});
        box.transform().setLocalEulerAngles({0, 30, 0});

        engine::GameObject& canvasObject = world.CreateObject("HUD");
        canvasObject.AddComponent<engine::Canvas>();  // 1920 x 1080 reference: 2/3 scale here
        engine::GameObject& panel = world.CreateObject("Panel", &canvasObject.transform());
        auto& panelRect = panel.AddComponent<engine::RectTransform>();
        panelRect.anchorMin = panelRect.anchorMax = panelRect.pivot = {0, 1};
        panelRect.anchoredPosition = {30, -30};
        panelRect.sizeDelta = {660, 180};
        auto& panelImage = panel.AddComponent<engine::Image>();
        panelImage.color = Color(0.05f, 0.05f, 0.05f, 0.9f);
        panelImage.rounded = true;
        engine::GameObject& label = world.CreateObject("Money", &panel.transform());
        label.AddComponent<engine::RectTransform>().Stretch();
        auto& text = label.AddComponent<engine::Text>();
        text.fontSize = 96;
        text.color = Color::FromHex(0xFFEE58);
        text.setText("Rp 12.500");

        world.RunFrames(3);
        EXPECT_EQ(gl->msaaSamples(), 4);
        EXPECT_FALSE(window->closeRequested());

        const engine::PixelBuffer pixels = system.ReadPixels();
        ASSERT_EQ(pixels.width, 1280);
        ASSERT_EQ(pixels.height, 720);

        // Not one flat colour.
        std::set<int> colours;
        for (int y = 0; y < 720; y += 8)
            for (int x = 0; x < 1280; x += 8) {
                const Rgb c = At(pixels, x, y);
                colours.insert((c.r << 16) | (c.g << 8) | c.b);
            }
        EXPECT_GT(colours.size(), 10u);

        // The clear colour around the box, the box in the middle, its two faces lit differently.
        const Rgb background = At(pixels, 1200, 650);
        EXPECT_TRUE(Near(background, {26, 26, 77}, 2))
            << background.r << "," << background.g << "," << background.b;
        const Rgb front = At(pixels, 600, 360), side = At(pixels, 700, 360);
        EXPECT_FALSE(Near(front, background, 20));
        EXPECT_FALSE(Near(side, background, 20));
        EXPECT_GT(front.r, front.b + 60) << "the box is red";
        EXPECT_GT(Brightness(front), Brightness(side) + 40) << "the face toward the light is brighter";

        // The label's area, inside the panel: yellow text on the dark panel, not a filled block.
        const float s = 720.0f / 1080.0f;
        int yellow = 0, dark = 0;
        for (int y = static_cast<int>(30 * s); y < static_cast<int>(210 * s); ++y)
            for (int x = static_cast<int>(30 * s); x < static_cast<int>(690 * s); ++x) {
                const Rgb c = At(pixels, x, y);
                if (Near(c, {255, 238, 88}, 40)) ++yellow;
                if (Brightness(c) < 60) ++dark;
            }
        EXPECT_GT(yellow, 1500) << "text-coloured pixels in the label";
        EXPECT_GT(dark, yellow) << "the panel shows between the letters";
        // Rounded: the panel's very corner shows the clear colour through, its edge middle does not.
        EXPECT_TRUE(
            Near(At(pixels, static_cast<int>(30 * s) + 1, static_cast<int>(30 * s) + 1), background, 12));
        EXPECT_LT(Brightness(At(pixels, static_cast<int>(30 * s) + 2, static_cast<int>(120 * s))), 60);

        // The frame also goes out as a PNG that reads back at the window's size.
        const auto shot = dir.Path() / "frame.png";
        ASSERT_TRUE(system.WriteScreenshotPng(shot, &error)) << error;
        int w = 0, h = 0, channels = 0;
        unsigned char* decoded = stbi_load(shot.c_str(), &w, &h, &channels, 4);
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(w, 1280);
        EXPECT_EQ(h, 720);
        EXPECT_EQ(decoded[(360 * 1280 + 600) * 4], pixels.rgba[(360 * 1280 + 600) * 4]);
        stbi_image_free(decoded);

        // The cheapest level draws the 3D scene smaller and without multisampling; the frame
        // keeps the window's size and still shows the box.
        engine::RenderQuality::SetQualityLevel(0);
        world.RunFrames(1);
        EXPECT_EQ(gl->msaaSamples(), 0);
        EXPECT_EQ(gl->sceneSize().width, 960);
        const engine::PixelBuffer low = system.ReadPixels();
        ASSERT_EQ(low.width, 1280);
        EXPECT_FALSE(Near(At(low, 600, 360), background, 20));
    }
}

}  // namespace
