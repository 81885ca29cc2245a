// How the OpenGL renderer brings a frame to the window, read back from a real window on a
// private Xvfb display: multisampled edges come out smoothed (and hard without samples), a
// level that multisamples a smaller 3D image still fills the window, the UI shown is the
// UI of the frame whether it repeats or changes, an object whose middle lies outside the view
// still shows the part that reaches in, and a row of objects sharing one mesh shows each in
// its own place and colour.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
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

using engine::Color;

using e2e::At;
using e2e::Near;
using e2e::Rgb;

Rgb ToRgb(const Color& c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

// A window, a world drawing into it, a camera at eye height looking along +z at a clear
// colour, and a light.
class RenderPathTest : public e2e::GlWorldTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenWorld());

        e2e::AddCameraAndSun(*world, kClear);
    }

    engine::MeshRenderer& Box(const engine::Vector3& size, const engine::Vector3& position, uint32_t hex) {
        auto& box = world->CreateObject("Box").AddComponent<engine::MeshRenderer>(
            engine::Mesh::Box(size), std::make_shared<engine::Material>("paint", Color::FromHex(hex)));
        box.transform().setPosition(position);
        return box;
    }

    // A plain panel of `size` canvas pixels on `canvas`, at `anchor` (0..1 of the canvas).
    engine::Image& Panel(engine::GameObject& canvas, engine::Vector2 anchor, engine::Vector2 size,
                         Color color) {
        engine::GameObject& panel = world->CreateObject("Panel", &canvas.transform());
        auto& rect = panel.AddComponent<engine::RectTransform>();
        rect.anchorMin = rect.anchorMax = rect.pivot = anchor;
        rect.sizeDelta = size;
        auto& image = panel.AddComponent<engine::Image>();
        image.color = color;
        return image;
    }

    // Pixels in the rectangle [x0, x1) x [y0, y1) (rows from the top) that are neither the
    // clear colour nor `face`: the blend of the two along an edge.
    int Blended(const engine::PixelBuffer& p, Rgb face, int x0, int y0, int x1, int y1) const {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb c = At(p, x, y);
                if (!Near(c, ToRgb(kClear), 3) && !Near(c, face, 3)) ++count;
            }
        return count;
    }

    const Color kClear{0.1f, 0.1f, 0.3f};
};

TEST_F(RenderPathTest, SamplesSmoothTheEdgesAndASmallerMultisampledImageStillFillsTheWindow) {
    // Square on to the camera and turned about the view axis: one flat face with slanted edges.
    engine::MeshRenderer& box = Box({1, 1, 1}, {0, 1, 0}, 0xE53935);
    box.transform().setLocalEulerAngles({0, 0, 20});
    // The face's own colour, from a pixel well inside it.
    auto faceOf = [](const engine::PixelBuffer& p) { return At(p, kWidth / 2, kHeight / 2); };
    // Around the box's left corner: background, face and, with samples, the blend between.
    const int x0 = 430, x1 = 560, y0 = 230, y1 = 500;

    engine::RenderQuality::SetQualityLevel(1);  // "Sedang": multisampled at the window's size
    // The straight path: what samples and scale do alone, without the post pass's FXAA and
    // vignette.
    engine::RenderQuality::SetPostProcessing(false);
    world->RunFrames(2);
    EXPECT_EQ(gl->msaaSamples(), 2);
    const engine::PixelBuffer smooth = render->ReadPixels();
    ASSERT_EQ(smooth.width, kWidth);
    ASSERT_EQ(smooth.height, kHeight);
    const Rgb face = faceOf(smooth);
    EXPECT_GT(face.r, face.b + 60) << "the box is red";
    EXPECT_GT(Blended(smooth, face, x0, y0, x1, y1), 100) << "the slanted edges are smoothed";

    // The same without samples: every pixel is either the face or the clear colour.
    gl->ApplyQuality({"Plain", 0, 1.0f});
    world->RunFrames(1);
    EXPECT_EQ(gl->msaaSamples(), 0);
    const engine::PixelBuffer hard = render->ReadPixels();
    EXPECT_TRUE(Near(faceOf(hard), face, 2));
    EXPECT_LT(Blended(hard, face, x0, y0, x1, y1), 5) << "no samples, no blend";

    // Samples on an image half the window's size: resolved, then scaled up to fill the window.
    gl->ApplyQuality({"Small", 4, 0.5f});
    world->RunFrames(1);
    EXPECT_EQ(gl->msaaSamples(), 4);
    EXPECT_EQ(gl->sceneSize().width, kWidth / 2);
    const engine::PixelBuffer small = render->ReadPixels();
    ASSERT_EQ(small.width, kWidth);
    EXPECT_TRUE(Near(faceOf(small), face, 2));
    EXPECT_TRUE(Near(At(small, 20, 20), ToRgb(kClear), 3));
    EXPECT_TRUE(Near(At(small, kWidth - 20, kHeight - 20), ToRgb(kClear), 3));
}

TEST_F(RenderPathTest, TheUiShownIsTheFramesOwnWhetherItRepeatsOrChanges) {
    // A green panel in the world, in front of the box, and a red panel in the screen's top left.
    Box({1, 1, 1}, {0, 1, 0}, 0x1E88E5);
    engine::GameObject& board = world->CreateObject("Board");
    board.transform().setPosition({0, 1, -1});
    auto& boardRect = board.AddComponent<engine::RectTransform>();
    boardRect.sizeDelta = {400, 400};  // 0.4 units: about a fifth of the view's height
    auto& boardCanvas = board.AddComponent<engine::Canvas>();
    boardCanvas.renderMode = engine::RenderMode::WorldSpace;
    boardCanvas.worldScale = 0.001f;
    board.AddComponent<engine::Image>().color = Color::FromHex(0x43A047);
    engine::GameObject& hud = world->CreateObject("HUD");
    hud.AddComponent<engine::Canvas>();
    engine::Image& corner = Panel(hud, {0, 1}, {300, 300}, Color::FromHex(0xE53935));

    const Rgb green = ToRgb(Color::FromHex(0x43A047)), red = ToRgb(Color::FromHex(0xE53935)),
              yellow = ToRgb(Color::FromHex(0xFDD835));
    const int cornerX = 60, cornerY = 60, middleX = kWidth / 2, middleY = kHeight / 2;

    world->RunFrames(1);
    const engine::PixelBuffer first = render->ReadPixels();
    EXPECT_TRUE(Near(At(first, cornerX, cornerY), red, 2));
    EXPECT_TRUE(Near(At(first, middleX, middleY), green, 2));

    // Nothing changed: the frames after show (and read back) the very same pixels.
    world->RunFrames(2);
    const engine::PixelBuffer again = render->ReadPixels();
    EXPECT_EQ(again.rgba, first.rgba);
    EXPECT_EQ(render->ReadPixels().rgba, first.rgba) << "reading twice gives the same frame";

    // The screen panel turns yellow: the next frame shows it so, the world panel unchanged.
    corner.color = Color::FromHex(0xFDD835);
    world->RunFrames(1);
    const engine::PixelBuffer changed = render->ReadPixels();
    EXPECT_TRUE(Near(At(changed, cornerX, cornerY), yellow, 2));
    EXPECT_TRUE(Near(At(changed, middleX, middleY), green, 2));

    // The world panel goes: the box shows through where it was, the screen panel stays.
    board.SetActive(false);
    world->RunFrames(1);
    const engine::PixelBuffer without = render->ReadPixels();
    EXPECT_TRUE(Near(At(without, cornerX, cornerY), yellow, 2));
    const Rgb behind = At(without, middleX, middleY);
    EXPECT_FALSE(Near(behind, green, 30));
    EXPECT_GT(behind.b, behind.r + 40) << "the blue box behind the panel";
}

TEST_F(RenderPathTest, AnObjectWhoseMiddleIsOutsideTheViewShowsThePartThatReachesIn) {
    // A bar from x = 0.5 to x = 40 across the view at the box's depth: its middle (x = 20)
    // is far right of the view, its left end in the right half of it.
    Box({39.5f, 0.2f, 0.2f}, {20.25f, 1, 0}, 0xFDD835);
    world->RunFrames(1);
    const engine::PixelBuffer p = render->ReadPixels();
    // At depth 3 the view's half width is 3 * tan(30 deg) * 16 / 9 = 3.08 units.
    const int barX = kWidth / 2 + static_cast<int>(1.5f / 3.08f * (kWidth / 2.0f));
    const Rgb bar = At(p, barX, kHeight / 2);
    EXPECT_GT(bar.r, bar.b + 60) << bar.r << "," << bar.g << "," << bar.b;
    EXPECT_GT(bar.g, bar.b + 60) << "the yellow bar";
    EXPECT_TRUE(Near(At(p, kWidth / 4, kHeight / 2), ToRgb(kClear), 3)) << "left of the bar's end";
}

TEST_F(RenderPathTest, ObjectsSharingOneMeshEachShowInTheirOwnPlaceAndColour) {
    // Nine boxes in a row across the view at depth 3, red, green and blue in turn, all of one
    // mesh but the middle one (a mesh of its own) and with the seventh mirrored; one more of
    // the shared mesh, far outside the view, comes first. Each shows its own colour where it
    // stands, with the clear colour between them.
    const uint32_t colours[3] = {0xE53935, 0x43A047, 0x1E88E5};
    const auto shared = engine::Mesh::Box({0.3f, 0.3f, 0.3f});
    auto add = [&](std::shared_ptr<const engine::Mesh> mesh, float x, uint32_t hex) -> engine::MeshRenderer& {
        auto& box = world->CreateObject("Box").AddComponent<engine::MeshRenderer>(
            std::move(mesh), std::make_shared<engine::Material>("paint", Color::FromHex(hex)));
        box.transform().setPosition({x, 1, 0});
        return box;
    };
    add(shared, 40, colours[0]);
    for (int i = 0; i < 9; ++i) {
        auto& box =
            add(i == 4 ? engine::Mesh::Box({0.3f, 0.3f, 0.3f}) : shared, -2.4f + 0.6f * i, colours[i % 3]);
        if (i == 6) box.transform().setLocalScale({-1, 1, 1});
    }
    engine::RenderQuality::SetPostProcessing(false);
    world->RunFrames(1);
    const engine::PixelBuffer p = render->ReadPixels();
    // At depth 3 the view's half width is 3.08 units (see above); the boxes' fronts are nearer.
    auto column = [](float x) { return kWidth / 2 + static_cast<int>(x / 3.08f * (kWidth / 2.0f)); };
    for (int i = 0; i < 9; ++i) {
        const float x = -2.4f + 0.6f * i;
        const Rgb c = At(p, column(x), kHeight / 2);
        const int own[3] = {c.r, c.g, c.b};
        const int k = i % 3;
        EXPECT_GT(own[k], own[(k + 1) % 3] + 40) << "box " << i << ": " << c.r << "," << c.g << "," << c.b;
        EXPECT_GT(own[k], own[(k + 2) % 3] + 40) << "box " << i << ": " << c.r << "," << c.g << "," << c.b;
        EXPECT_TRUE(Near(At(p, column(x + 0.3f), kHeight / 2), ToRgb(kClear), 3))
            << "between boxes " << i << " and " << i + 1;
    }
    EXPECT_TRUE(Near(At(p, kWidth / 2, kHeight / 4), ToRgb(kClear), 3)) << "nothing above the row";
}

}  // namespace
