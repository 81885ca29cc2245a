/*
 * Tests a slider from three sides: the pointer, the arrow keys and writes from code. The fixture
 * builds the usual tree of a track with a fill and a handle, each in a stretched area, and records
 * every value the slider reports. Most tests compare that record as well as the value, because a
 * change must be told once and a repeated value not at all. With a track of 400 px and the default
 * range of 0 to 1, 40 px are 0.1.
 */
#include "engine/ui/Slider.hpp"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/ui/UiTestKit.hpp"

namespace {

using engine::Vector2;

// A 400x40 slider at the screen's centre: its track runs from x = 760 to x = 1160.
class SliderTest : public engine_testing::EngineTestWorld {
protected:
    void SetUp() override {
        engine::GameObject& root = kit.Element("Slider", {400, 40});
        engine::GameObject& fillArea = kit.Element("Fill Area", {0, 0}, {}, &root);
        fillArea.GetComponent<engine::RectTransform>()->Stretch();
        engine::GameObject& fill = kit.Element("Fill", {0, 0}, {}, &fillArea);
        engine::GameObject& handleArea = kit.Element("Handle Slide Area", {0, 0}, {}, &root);
        handleArea.GetComponent<engine::RectTransform>()->Stretch();
        engine::GameObject& handle = kit.Element("Handle", {20, 40}, {}, &handleArea);
        // Only the track and the handle may catch the pointer. The areas and the fill lie over the
        // track and would otherwise take its presses.
        for (engine::GameObject* o : {&fillArea, &fill, &handleArea})
            o->GetComponent<engine::Image>()->raycastTarget = false;
        // Fill and handle are stretched vertically and start with no width between their anchors.
        // The slider then places them along the track, and the handle's own 20 px come from
        // sizeDelta.
        fill.GetComponent<engine::RectTransform>()->anchorMin = {0, 0};
        fill.GetComponent<engine::RectTransform>()->anchorMax = {0, 1};
        handle.GetComponent<engine::RectTransform>()->anchorMin = {0, 0};
        handle.GetComponent<engine::RectTransform>()->anchorMax = {0, 1};
        handle.GetComponent<engine::RectTransform>()->sizeDelta = {20, 0};
        world.Build([&] {
            slider = &root.AddComponent<engine::Slider>();
            slider->fillRect = *fill.GetComponent<engine::RectTransform>();
            slider->handleRect = *handle.GetComponent<engine::RectTransform>();
        });
        slider->onValueChanged.AddListener([this](float v) { heard.push_back(v); });
    }

    engine::GameObject& handle() const { return slider->handleRect->gameObject(); }
    float HandleX() const { return kit.Centre(handle()).x; }
    // Corners 0 and 3 are the two lower ones, so their distance is the width.
    float FillWidth() const {
        std::array<Vector2, 4> c;
        engine::Canvas::GetScreenCorners(slider->fillRect->gameObject(), kit.events().screenSize(), c);
        return c[3].x - c[0].x;
    }
    // The first point is the press, the last the release, and each one between gets a frame of its
    // own. The path must not be empty. With two points the whole movement falls into the frame of
    // the release and still counts.
    void Drag(std::vector<Vector2> path) {
        kit.MouseDown(path.front());
        Frames(1);
        for (size_t i = 1; i + 1 < path.size(); ++i) {
            kit.MouseTo(path[i]);
            Frames(1);
        }
        kit.MouseUp(path.back());
        Frames(1);
    }

    engine_testing::UiKit kit{world};
    engine::Slider* slider = nullptr;
    std::vector<float> heard;
};

TEST_F(SliderTest, APressOnTheTrackJumpsThereAndTheFillAndHandleFollow) {
    EXPECT_FLOAT_EQ(HandleX(), 760);
    kit.Click({860, 540});
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    EXPECT_FLOAT_EQ(FillWidth(), 100);
    EXPECT_FLOAT_EQ(HandleX(), 860);
    EXPECT_EQ(heard, (std::vector<float>{0.25f}));
    // Past either end the value stops at the end.
    Drag({{1000, 540}, {1500, 540}, {1500, 300}});
    EXPECT_FLOAT_EQ(slider->value(), 1);
    Drag({{900, 540}, {10, 540}});
    EXPECT_FLOAT_EQ(slider->value(), 0);
}

TEST_F(SliderTest, TheHandleDragsFromWhereItWasTakenAndEachChangeIsToldOnce) {
    slider->SetValue(0.5f);  // handle centre at x = 960
    // SetValue has just reported 0.5, which is not part of what the drag should tell.
    heard.clear();
    // Taken 6 px right of its centre: no jump, then it moves with the pointer.
    Drag({{966, 540}, {966, 540}, {1006, 545}, {1006, 545}, {1046, 540}});
    // The grip of 6 px is kept throughout: 1006 puts the handle's centre at 1000, which is 0.6,
    // and the release at 1046 puts it at 1040, which is 0.7.
    EXPECT_FLOAT_EQ(slider->value(), 0.7f);
    EXPECT_EQ(heard, (std::vector<float>{0.6f, 0.7f})) << "frames without movement tell nothing";
}

TEST_F(SliderTest, WholeNumbersRoundEveryValueAndTellOnlyNewNumbers) {
    slider->minValue = 0;
    slider->maxValue = 10;
    slider->wholeNumbers = true;
    Drag({{892, 540}, {895, 540}, {900, 540}, {1120, 540}});  // 3.3, 3.375, 3.5, 9
    EXPECT_FLOAT_EQ(slider->value(), 9);
    // One number is 40 px wide here. The values 3.3 and 3.375 both round to 3, so only the first
    // is told, and 3.5 rounds up to 4. The drag follows the pointer itself, not the rounded
    // handle.
    EXPECT_EQ(heard, (std::vector<float>{3, 4, 9}));
    slider->SetValue(4.4f);
    EXPECT_FLOAT_EQ(slider->value(), 4);
}

TEST_F(SliderTest, ArrowKeysMoveTheSelectedSlider) {
    kit.Click({760, 540});  // selects it, at 0
    EXPECT_EQ(kit.events().currentSelectedGameObject(), &slider->gameObject());
    // Each key press moves the value by 0.1.
    kit.Tap("rightArrow");
    kit.Tap("rightArrow");
    EXPECT_FLOAT_EQ(slider->value(), 0.2f);
    // A held key repeats.
    kit.input().keyboard().SetKey("leftArrow", true);
    // The press and its two repeats reach the slider in a single frame as three steps. From 0.2
    // the third would pass the start, so the value stops at 0.
    kit.input().keyboard().RepeatKey("leftArrow");
    kit.input().keyboard().RepeatKey("leftArrow");
    Frames(1);
    kit.input().keyboard().SetKey("leftArrow", false);
    Frames(1);
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_EQ(heard.back(), 0);
    const size_t told = heard.size();
    kit.Tap("leftArrow");  // already at the start
    EXPECT_EQ(heard.size(), told);
    // Escape still reaches the game while a slider is selected.
    int cancels = 0;
    kit.events().onCancel.AddListener([&cancels] { ++cancels; });
    kit.Tap("escape");
    EXPECT_EQ(cancels, 1);
}

TEST_F(SliderTest, CodeWritesAreCleanedAndOnlyChangesAreTold) {
    struct Case {
        float set, value;
    };
    // The order matters, as each case starts from the value of the one before. Not-a-number
    // becomes 0 and is told only because the value was 1 at that point.
    const std::vector<Case> cases = {
        {0.4f, 0.4f}, {-3, 0}, {7, 1}, {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        slider->SetValue(c.set);
        EXPECT_FLOAT_EQ(slider->value(), c.value) << c.set;
    }
    EXPECT_EQ(heard, (std::vector<float>{0.4f, 0, 1, 0}));
    slider->SetValue(0);
    slider->SetValueWithoutNotify(0.9f);
    // The silent setter still moves the handle; only the listeners are left out.
    EXPECT_FLOAT_EQ(slider->value(), 0.9f);
    EXPECT_FLOAT_EQ(HandleX(), 760 + 0.9f * 400);
    EXPECT_EQ(heard.size(), 4u);
}

TEST_F(SliderTest, NotInteractableItIgnoresThePointerAndKeys) {
    slider->interactable = false;
    // This point would read as 240 / 400 = 0.6 if the slider took the press.
    kit.Click({1000, 540});
    kit.Tap("rightArrow");
    EXPECT_FLOAT_EQ(slider->value(), 0);
    EXPECT_TRUE(heard.empty());
}

TEST_F(SliderTest, AReversedOrVerticalSliderReadsItsOwnAxis) {
    slider->direction = engine::SliderDirection::RightToLeft;
    kit.Click({860, 540});
    // The press lies a quarter along from the left, which is 0.75 when counted from the right. The
    // handle still ends up under the pointer.
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    EXPECT_FLOAT_EQ(HandleX(), 860);
    kit.Tap("rightArrow");  // towards the right: towards the start
    EXPECT_FLOAT_EQ(slider->value(), 0.65f);
    slider->direction = engine::SliderDirection::BottomToTop;
    kit.Click({960, 530});  // the track is 40 high: a quarter up
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
}

}  // namespace
