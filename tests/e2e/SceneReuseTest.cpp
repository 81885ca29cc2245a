// The window's renderer showing its kept 3D image while the 3D part of the frames repeats,
// read back from a real window on a private Xvfb display: a still scene is drawn twice (the
// second time into the kept image) and then reused, at every quality level with the post
// pass on and off, and the reused frames read back pixel for pixel as a fresh draw; the
// screen UI over a reused image is the frame's own; moving one object, the camera, or
// changing the quality behind the render system's back draws the 3D image again at once.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "GlWorld.hpp"
#include "XvfbServer.hpp"
#include "e2e/Pixels.hpp"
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
#include "support/TempDirectory.hpp"

namespace {

using e2e::At;
using e2e::Near;
using e2e::Rgb;
using engine::Color;

// A window and a world drawing into it: a camera, a light, two boxes (one turned, so its edges
// are slanted and the samples, FXAA and shadows all have work), a world canvas in front and a
// screen panel in the top left.
class SceneReuseTest : public e2e::GlWorldTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenWorld());

        camera = &e2e::AddCameraAndSun(*world, Color(0.1f, 0.1f, 0.3f));

        auto box = [&](engine::Vector3 size, engine::Vector3 position,
                       uint32_t hex) -> engine::MeshRenderer& {
            auto& b = world->CreateObject("Box").AddComponent<engine::MeshRenderer>(
                engine::Mesh::Box(size), std::make_shared<engine::Material>("paint", Color::FromHex(hex)));
            b.transform().setPosition(position);
            return b;
        };
        box({6, 0.2f, 6}, {0, 0, 2}, 0xBDBDBD);
        turned = &box({1, 1, 1}, {0, 1, 0}, 0xE53935);
        turned->transform().setLocalEulerAngles({10, 30, 20});

        engine::GameObject& board = world->CreateObject("Board");
        board.transform().setPosition({-0.9f, 1.3f, -1});
        board.AddComponent<engine::RectTransform>().sizeDelta = {300, 200};
        auto& boardCanvas = board.AddComponent<engine::Canvas>();
        boardCanvas.renderMode = engine::RenderMode::WorldSpace;
        boardCanvas.worldScale = 0.001f;
        board.AddComponent<engine::Image>().color = Color::FromHex(0x43A047);

        engine::GameObject& hud = world->CreateObject("HUD");
        hud.AddComponent<engine::Canvas>();
        engine::GameObject& panel = world->CreateObject("Panel", &hud.transform());
        auto& rect = panel.AddComponent<engine::RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = {0, 1};
        rect.sizeDelta = {200, 200};
        corner = &panel.AddComponent<engine::Image>();
        corner->color = Color::FromHex(0xFDD835, 0.5f);  // blended over the 3D image
    }

    uint64_t Drawn() const { return gl->scenePassesDrawn(); }
    uint64_t Reused() const { return gl->scenePassesReused(); }

    engine::Camera* camera = nullptr;
    engine::MeshRenderer* turned = nullptr;
    engine::Image* corner = nullptr;
};

TEST_F(SceneReuseTest, AStillSceneIsReusedAndReadsBackAsAFreshDrawAtEveryLevelWithAndWithoutPost) {
    for (int level = 0; level < static_cast<int>(engine::RenderQuality::levels().size()); ++level)
        for (const bool post : {true, false}) {
            SCOPED_TRACE("level " + std::to_string(level) + (post ? ", post on" : ", post off"));
            engine::RenderQuality::SetQualityLevel(level);
            engine::RenderQuality::SetPostProcessing(post);
            // A frame whose 3D part differs from the last: drawn, and read back by drawing it
            // again from scratch.
            turned->transform().setPosition({0, 1, static_cast<float>(level) * 0.01f + (post ? 0.005f : 0)});
            const uint64_t drawn = Drawn(), reused = Reused();
            world->RunFrames(1);
            EXPECT_EQ(Drawn(), drawn + 1);
            EXPECT_EQ(Reused(), reused);
            const engine::PixelBuffer fresh = render->ReadPixels();
            ASSERT_EQ(fresh.width, kWidth);

            // The first repeat draws once more, into the kept image; the ones after show it.
            world->RunFrames(1);
            EXPECT_EQ(Drawn(), drawn + 2);
            EXPECT_EQ(Reused(), reused);
            world->RunFrames(3);
            EXPECT_EQ(Drawn(), drawn + 2);
            EXPECT_EQ(Reused(), reused + 3);
            EXPECT_EQ(render->ReadPixels().rgba, fresh.rgba) << "the kept image is the fresh one";
        }
}

TEST_F(SceneReuseTest, TheScreenUiOverAReusedImageIsTheFramesOwn) {
    world->RunFrames(3);
    ASSERT_EQ(Reused(), 1u);
    const engine::PixelBuffer before = render->ReadPixels();
    const Rgb blended = At(before, 50, 50);

    corner->color = Color::FromHex(0x1E88E5, 0.5f);
    world->RunFrames(1);
    EXPECT_EQ(Reused(), 2u) << "the screen canvas is not part of the 3D image";
    const engine::PixelBuffer after = render->ReadPixels();
    const Rgb now = At(after, 50, 50);
    EXPECT_GT(now.b, blended.b + 40) << "the panel turned blue over the kept image";
    // Away from the panel nothing changed.
    EXPECT_TRUE(Near(At(after, kWidth / 2, kHeight / 2), At(before, kWidth / 2, kHeight / 2), 0));
    EXPECT_TRUE(Near(At(after, kWidth - 10, kHeight - 10), At(before, kWidth - 10, kHeight - 10), 0));
}

TEST_F(SceneReuseTest, MovingAnObjectOrTheCameraOrChangingTheLevelDrawsAgainAtOnce) {
    world->RunFrames(4);
    ASSERT_EQ(Reused(), 2u);
    const engine::PixelBuffer still = render->ReadPixels();

    // One object moves: this very frame is drawn, and shows it moved.
    turned->transform().setPosition({0.3f, 1, 0});
    const uint64_t drawn = Drawn(), reused = Reused();
    world->RunFrames(1);
    EXPECT_EQ(Drawn(), drawn + 1);
    EXPECT_EQ(Reused(), reused);
    const engine::PixelBuffer moved = render->ReadPixels();
    EXPECT_NE(moved.rgba, still.rgba);

    // Still again: reused after the one repeat that fills the kept image, showing the moved box.
    world->RunFrames(3);
    EXPECT_EQ(Reused(), reused + 2);
    EXPECT_EQ(render->ReadPixels().rgba, moved.rgba);

    // The camera moves.
    camera->transform().setPosition({0, 1.2f, -3});
    world->RunFrames(1);
    EXPECT_EQ(Drawn(), drawn + 3);
    EXPECT_EQ(Reused(), reused + 2);
    const engine::PixelBuffer looked = render->ReadPixels();
    EXPECT_NE(looked.rgba, moved.rgba);
    world->RunFrames(3);
    EXPECT_EQ(Reused(), reused + 4);

    // A level set on the backend directly, which the render system does not see: the kept
    // image was made at another level and is not shown.
    gl->ApplyQuality({"Plain", 0, 0.5f});
    world->RunFrames(1);
    EXPECT_EQ(Reused(), reused + 4);
    EXPECT_EQ(Drawn(), drawn + 5);
    EXPECT_NE(render->ReadPixels().rgba, looked.rgba) << "half the resolution looks different";
}

}  // namespace
