/*
 * Tests a scrolling list as a player uses it, by wheel, mouse drag, finger and scroll bar. The
 * fixture builds the list once, and the listeners write clicked rows and reported positions into
 * vectors that the tests compare. Input is set on the virtual devices and takes effect when a
 * frame runs, so each step is followed by one. The offset counts units scrolled down from the top,
 * while the normalized position runs the other way, from 1 at the top to 0 at the bottom.
 */
#include "engine/ui/ScrollRect.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/render/GlyphAtlas.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/Scrollbar.hpp"
#include "engine/ui/UiRenderer.hpp"
#include "engine/ui/UiTestKit.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"

namespace {

using engine::Vector2;

// A 400x300 list at the screen's centre (y from 390 to 690) holding 20 rows of 50, with a
// scroll bar on its right: 700 units of scrolling.
class ScrollRectTest : public engine_testing::EngineTestWorld {
protected:
    static constexpr int kRows = 20;
    static constexpr float kTop = 690, kBottom = 390;

    void SetUp() override {
        engine::GameObject& list = kit.Element("Leaderboard", {400, 300});
        engine::GameObject& content = kit.Element("Content", {0, 0}, {}, &list);
        // The content's image must not catch the pointer, so that presses are left to the rows and
        // the list.
        content.GetComponent<engine::Image>()->raycastTarget = false;
        for (int i = 0; i < kRows; ++i) {
            engine::GameObject& row = kit.Element("Row" + std::to_string(i), {400, 50}, {}, &content);
            world.Build([&] {
                row.AddComponent<engine::Button>().onClick.AddListener([this, i] { clicked.push_back(i); });
            });
            rows.push_back(&row);
        }
        engine::GameObject& track = kit.Element("Scrollbar", {20, 300}, {190, 0}, &list);
        engine::GameObject& handle = kit.Element("Handle", {0, 0}, {}, &track);
        // Anchors at the track's two corners with a size of 0 let the handle fill its track; from
        // there the bar sets the part it covers.
        handle.GetComponent<engine::RectTransform>()->anchorMin = {0, 0};
        handle.GetComponent<engine::RectTransform>()->anchorMax = {1, 1};
        world.Build([&] {
            list.AddComponent<engine::RectMask>();
            content.AddComponent<engine::VerticalLayoutGroup>();
            bar = &track.AddComponent<engine::Scrollbar>();
            bar->handleRect = *handle.GetComponent<engine::RectTransform>();
            scroll = &list.AddComponent<engine::ScrollRect>();
            scroll->content = *content.GetComponent<engine::RectTransform>();
            scroll->verticalScrollbar = *bar;
        });
        scroll->onValueChanged.AddListener([this](float v) { positions.push_back(v); });
        // One frame lays out the rows and sizes the bar before a test reads them. It reports no
        // position, as the exact count in the wheel test shows.
        Frames(1);
    }

    // Corner 1 is the top left one, and y grows upwards. The corners are those of the whole row,
    // not cut by the mask, so a row scrolled out of view still gives its true place.
    float RowTop(int i) const {
        std::array<Vector2, 4> c;
        engine::Canvas::GetScreenCorners(*rows[static_cast<size_t>(i)], kit.events().screenSize(), c);
        return c[1].y;
    }
    // Negative notches scroll down, towards the last row. The pointer is moved first because the
    // wheel acts on what lies under it.
    void Wheel(Vector2 at, float notches) {
        kit.MouseTo(at);
        kit.input().mouse().AddScroll({0, notches});
        Frames(1);
    }

    engine_testing::UiKit kit{world};
    engine::ScrollRect* scroll = nullptr;
    engine::Scrollbar* bar = nullptr;
    std::vector<engine::GameObject*> rows;
    std::vector<int> clicked;
    std::vector<float> positions;
};

TEST_F(ScrollRectTest, TheWheelScrollsTheListUnderThePointerAndStopsAtTheEnds) {
    EXPECT_FLOAT_EQ(RowTop(0), kTop);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    Wheel({960, 540}, -1);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 40);
    EXPECT_FLOAT_EQ(RowTop(0), kTop + 40);
    Wheel({300, 540}, -1);  // beside the list
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 40);
    // One notch is 40 units, so 100 of them would go far past the end and the offset stops at 700.
    // Three notches back give 700 - 120 = 580.
    Wheel({960, 540}, -100);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 700);
    EXPECT_FLOAT_EQ(RowTop(kRows - 1) - 50, kBottom) << "the last row rests on the viewport's bottom";
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    Wheel({960, 540}, 3);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 580);
    Wheel({960, 540}, 100);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 0);
    EXPECT_EQ(positions.size(), 4u) << "one for each change; the wheel beside the list changed nothing";
}

TEST_F(ScrollRectTest, ADragScrollsAndIsNoClickWhileAPlainPressClicksTheRow) {
    kit.MouseDown({960, kTop - 25});  // on row 0
    Frames(1);
    for (float y : {kTop - 20, kTop + 25, kTop + 75}) {
        kit.MouseTo({960, y});
        Frames(1);
    }
    kit.MouseUp({960, kTop + 75});
    Frames(1);
    // The pointer went from 665 to 765, and all 100 px count, including the small first step of 5
    // px.
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 100) << "the content follows the pointer from the press";
    EXPECT_TRUE(clicked.empty());
    // An offset of 100 hides two rows of 50, so the place where row 0 was pressed before now
    // belongs to row 2.
    kit.Click({960, kTop - 25});
    EXPECT_EQ(clicked, (std::vector<int>{2}));

    // A finger drags the same way, down to the top again.
    kit.input().touchscreen().SetPresent(true);
    // The finger moves down by 200 while only 100 are left to scroll back, so the offset stops at
    // 0. The drag must not add a click either.
    const int finger = kit.input().touchscreen().BeginTouch({900, 500});
    Frames(1);
    kit.input().touchscreen().MoveTouch(finger, {900, 300});
    Frames(1);
    kit.input().touchscreen().EndTouch(finger);
    Frames(1);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 0);
    EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(ScrollRectTest, RowsOutsideTheViewportAreNeitherPressedNorDrawn) {
    // Row 6 lies just below the viewport at the start.
    EXPECT_FLOAT_EQ(RowTop(6), kBottom);
    kit.Click({960, kBottom - 25});
    EXPECT_TRUE(clicked.empty());
    EXPECT_EQ(kit.events().Raycast({960, kBottom - 25}), nullptr);

    // Row 0 now spans y 665..715 and row 6 spans 365..415. The first click falls on the hidden
    // part of row 0, the second on the visible part of row 6.
    scroll->SetScrollOffset(25);  // row 0 half hidden above the top, row 6 half shown
    kit.Click({960, kTop + 10});
    EXPECT_TRUE(clicked.empty());
    kit.Click({960, kBottom + 10});
    EXPECT_EQ(clicked, (std::vector<int>{6}));

    engine::GlyphAtlas atlas;
    engine::UiRenderer renderer(atlas);
    engine::UiDrawList list;
    renderer.Build(*kit.canvas().GetComponent<engine::Canvas>(), kit.events().screenSize(), list);
    // The start values lie far outside the screen, so the first vertex replaces both. The extremes
    // then show that nothing drawn passes the viewport, though the rows do.
    float lowest = 1e9f, highest = -1e9f;
    for (const engine::UiVertex& v : list.vertices) {
        lowest = std::min(lowest, v.y);
        highest = std::max(highest, v.y);
    }
    EXPECT_FLOAT_EQ(lowest, kBottom);
    EXPECT_FLOAT_EQ(highest, kTop);
    // The list's and the content's images, the bar and its handle, and rows 0 to 6, two of
    // them cut: 11 quads.
    EXPECT_EQ(list.vertices.size(), 11u * 4);
}

TEST_F(ScrollRectTest, TheScrollBarShowsTheViewAndMovesTheList) {
    // The size is the visible share of the content, 300 / 1000.
    EXPECT_FLOAT_EQ(bar->size(), 0.3f);
    EXPECT_FLOAT_EQ(bar->value(), 1);
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 350);
    EXPECT_FLOAT_EQ(bar->value(), 0.5f);
    // The handle (90 high, centred) dragged down by 105 px: a quarter of the list further.
    kit.MouseDown({1150, 540});
    Frames(1);
    kit.MouseTo({1150, 435});
    Frames(1);
    kit.MouseUp({1150, 435});
    Frames(1);
    // The handle can travel 300 - 90 = 210 px, so 105 px is half of the range: the value falls
    // from 0.5 to 0 and the offset grows from 350 to 700.
    EXPECT_NEAR(bar->value(), 0, 1e-5f);
    EXPECT_NEAR(scroll->scrollOffset(), 700, 1e-3f);
    // A press on the track puts the handle's centre there.
    kit.Click({1150, kTop - 45});
    EXPECT_NEAR(scroll->scrollOffset(), 0, 1e-3f);
}

TEST_F(ScrollRectTest, ContentThatFitsDoesNotScroll) {
    // Five rows are left, 250 high in a viewport of 300. With nothing to scroll, the size stops at
    // 1 and the position stays at 1.
    for (int i = 5; i < kRows; ++i) rows[static_cast<size_t>(i)]->SetActive(false);
    Frames(1);
    EXPECT_FLOAT_EQ(bar->size(), 1);
    Wheel({960, 540}, -5);
    EXPECT_FLOAT_EQ(scroll->scrollOffset(), 0);
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    EXPECT_FLOAT_EQ(RowTop(0), kTop);
}

}  // namespace
