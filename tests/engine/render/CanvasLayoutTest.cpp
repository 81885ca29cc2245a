// UI layout: where anchors, pivot, size and position put a rectangle, how a screen canvas
// scales to the window, and where an element's corners land in window pixels.
#include <gtest/gtest.h>

#include "engine/EngineTestWorld.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace {

using engine::Canvas;
using engine::RectTransform;
using engine::RenderSize;
using engine::UiRect;
using engine::Vector2;

// The expected rectangle is given by its bottom left corner and its size, in the parent's units
// with y up.
struct LayoutCase {
    const char* what;
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    UiRect expected;
};

TEST(CanvasLayout, AnchorsPivotSizeAndPositionPlaceTheRectangle) {
    const UiRect parent{-400, -300, 800, 600};  // centred on its pivot, like a canvas
    // The size is the anchor span times the parent's size, plus sizeDelta: with 10 px margins, 800
    // - 20 = 780 wide. For the top left case the anchor is the point (-400, 300); moved by (20,
    // -20) it is (-380, 280), where the pivot goes. The pivot is the top edge, so the rectangle
    // starts 100 lower, at y = 180.
    const LayoutCase cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {-50, -25, 100, 50}},
        {"centred and moved",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {30, -20},
         {100, 50},
         {-20, -45, 100, 50}},
        {"top left corner, pivot top left",
         {0, 1},
         {0, 1},
         {0, 1},
         {20, -20},
         {200, 100},
         {-380, 180, 200, 100}},
        {"bottom right corner, pivot bottom right",
         {1, 0},
         {1, 0},
         {1, 0},
         {-10, 10},
         {50, 50},
         {340, -290, 50, 50}},
        {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {-400, -300, 800, 600}},
        {"stretched with 10 px margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-20, -20},
         {-390, -290, 780, 580}},
        {"top strip 80 high", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {-400, 220, 800, 80}},
        {"pivot off the middle moves the rectangle, not the point",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {0, 0},
         {100, 50},
         {0, 0, 100, 50}},
    };
    engine_testing::ScratchDirectory dir;
    // Declared after `dir`, so the world is destroyed before the directory it uses for its data.
    engine::World world{engine::WorldConfig{.dataDirectory = dir.Path()}};
    // One component serves all cases, which works because the loop sets all five layout fields
    // each time. A new layout field in LayoutCase must be assigned there too.
    auto& rt = world.CreateObject("element").AddComponent<RectTransform>();
    for (const LayoutCase& c : cases) {
        rt.anchorMin = c.anchorMin;
        rt.anchorMax = c.anchorMax;
        rt.pivot = c.pivot;
        rt.anchoredPosition = c.anchoredPosition;
        rt.sizeDelta = c.sizeDelta;
        const UiRect r = Canvas::LayoutRect(rt, parent);
        EXPECT_FLOAT_EQ(r.x, c.expected.x) << c.what;
        EXPECT_FLOAT_EQ(r.y, c.expected.y) << c.what;
        EXPECT_FLOAT_EQ(r.width, c.expected.width) << c.what;
        EXPECT_FLOAT_EQ(r.height, c.expected.height) << c.what;
    }
}

class CanvasScreenTest : public engine_testing::EngineTestWorld {
protected:
    // The canvas keeps its defaults, and the expected numbers in these tests rest on its reference
    // resolution of 1920 by 1080.
    Canvas& MakeCanvas() { return world.CreateObject("Canvas").AddComponent<Canvas>(); }
    RectTransform& MakeElement(const char* name, engine::GameObject& parent) {
        return world.CreateObject(name, &parent.transform()).AddComponent<RectTransform>();
    }
};

TEST_F(CanvasScreenTest, ScreenCanvasesScaleTheReferenceResolutionToTheWindow) {
    Canvas& canvas = MakeCanvas();
    struct Case {
        RenderSize screen;
        float match;
        float scale;
    };
    // A match of 1 follows the height and 0 the width: 2560 by 1080 gives 1080 / 1080 = 1 or 2560
    // / 1920 = 4/3. In between, the ratios are blended geometrically: for 1920 by 540 they are 1
    // and 0.5, giving about 0.707 where a plain average would give 0.75.
    const Case cases[] = {
        {{1920, 1080}, 1, 1}, {{1280, 720}, 1, 2.0f / 3},  {{3840, 2160}, 1, 2},
        {{2560, 1080}, 1, 1}, {{2560, 1080}, 0, 4.0f / 3}, {{1920, 540}, 0.5f, std::sqrt(0.5f)},
    };
    for (const Case& c : cases) {
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFactor(c.screen), c.scale, 1e-5f) << c.screen.width << "x" << c.screen.height;
        const UiRect root = canvas.RootRect(c.screen);
        // The root rectangle is in canvas units, so multiplying by the scale must give back the
        // window: 1920 * 2/3 = 1280.
        EXPECT_NEAR(root.width * c.scale, static_cast<float>(c.screen.width), 1e-2f);
        EXPECT_NEAR(root.height * c.scale, static_cast<float>(c.screen.height), 1e-2f);
    }
    // A canvas placed in the world does not depend on the window size.
    canvas.renderMode = engine::RenderMode::WorldSpace;
    EXPECT_EQ(canvas.ScaleFactor({1280, 720}), 1);
}

TEST_F(CanvasScreenTest, CornersFollowTheHierarchyItsScaleAndTheWindow) {
    Canvas& canvas = MakeCanvas();
    RectTransform& panel = MakeElement("panel", canvas.gameObject());
    panel.anchorMin = panel.anchorMax = panel.pivot = {0, 1};  // top left
    panel.anchoredPosition = {30, -30};
    panel.sizeDelta = {300, 150};
    RectTransform& badge = MakeElement("badge", panel.gameObject());
    badge.anchorMin = badge.anchorMax = {1, 0};  // the panel's bottom right corner, centred there
    badge.sizeDelta = {60, 60};

    std::array<Vector2, 4> corners;
    ASSERT_TRUE(Canvas::GetScreenCorners(panel.gameObject(), {1280, 720}, corners));
    // Width and height agree on this scale, 1280 / 1920 and 720 / 1080, so the canvas's match
    // setting does not affect the results.
    const float s = 2.0f / 3;
    // bottom left, top left, top right, bottom right, in pixels with y up
    EXPECT_NEAR(corners[1].x, 30 * s, 1e-3f);
    EXPECT_NEAR(corners[1].y, 720 - 30 * s, 1e-3f);
    // The right edge is 30 + 300 = 330 units from the left and the bottom edge 30 + 150 = 180 from
    // the top, which puts this corner at pixel (220, 600).
    EXPECT_NEAR(corners[3].x, 330 * s, 1e-3f);
    EXPECT_NEAR(corners[3].y, 720 - 180 * s, 1e-3f);

    // Halving the panel about its pivot (its top left corner) shrinks it toward that corner
    // and carries the badge along.
    panel.transform().setLocalScale({0.5f, 0.5f, 1});
    ASSERT_TRUE(Canvas::GetScreenCorners(badge.gameObject(), {1280, 720}, corners));
    // At half scale the panel's bottom right corner is only 150 right of and 75 below its top left
    // one. The badge centred there shrinks from 60 to 30 units, hence the 15 on each side.
    const Vector2 panelCorner{(30 + 150) * s, 720 - (30 + 75) * s};
    EXPECT_NEAR(corners[0].x, panelCorner.x - 15 * s, 1e-3f);
    EXPECT_NEAR(corners[0].y, panelCorner.y - 15 * s, 1e-3f);
    EXPECT_NEAR(corners[2].x, panelCorner.x + 15 * s, 1e-3f);
    EXPECT_NEAR(corners[2].y, panelCorner.y + 15 * s, 1e-3f);

    // A quarter turn about the view axis turns the rectangle counter-clockwise on screen.
    panel.transform().setLocalScale({1, 1, 1});
    // The panel's scale was put back first, so only the turn is measured. The bottom left offset
    // (-30, -30) turned by 90 degrees becomes (30, -30).
    badge.transform().setLocalEulerAngles({0, 0, 90});
    ASSERT_TRUE(Canvas::GetScreenCorners(badge.gameObject(), {1280, 720}, corners));
    const Vector2 centre{330 * s, 720 - 180 * s};
    EXPECT_NEAR(corners[0].x, centre.x + 30 * s, 1e-3f);  // bottom left went to the bottom right
    EXPECT_NEAR(corners[0].y, centre.y - 30 * s, 1e-3f);
}

TEST_F(CanvasScreenTest, OnlyElementsBelowAScreenCanvasHaveScreenCorners) {
    auto& loose = world.CreateObject("loose").AddComponent<RectTransform>();
    std::array<Vector2, 4> corners;
    // An element with no canvas above it is refused, and so is one below a world-space canvas
    // further down.
    EXPECT_FALSE(Canvas::GetScreenCorners(loose.gameObject(), {1280, 720}, corners));
    Canvas& board = MakeCanvas();
    board.renderMode = engine::RenderMode::WorldSpace;
    RectTransform& row = MakeElement("row", board.gameObject());
    EXPECT_FALSE(Canvas::GetScreenCorners(row.gameObject(), {1280, 720}, corners));
    // A canvas below another belongs to the outer one.
    Canvas& nested = world.CreateObject("nested", &row.transform()).AddComponent<Canvas>();
    EXPECT_EQ(Canvas::RootCanvasOf(nested.gameObject()), &board);
}

}  // namespace
