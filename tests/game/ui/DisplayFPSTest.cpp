// The frame counter's readings come from a single-precision average of real frame times that
// starts at 0; the version label shows "v" and the build's version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Application.hpp"
#include "engine/time/Time.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/ui/DisplayFPS.hpp"
#include "game/ui/DisplayVersion.hpp"

namespace {

// A small counter built without the shop: a background image with a child label, wired to
// DisplayFPS before any frame runs. Tests feed it chosen frame times through Reading, and since
// the average carries over from frame to frame, each reading depends on every frame before it.
class DisplayFPSTest : public game_testing::ShopTestWorld {
protected:
    DisplayFPSTest() {
        world.Build([&] {
            engine::GameObject& root = world.CreateObject("PanelFps");
            background = &root.AddComponent<engine::Image>();
            engine::GameObject& label = world.CreateObject("Text", &root.transform());
            text = &label.AddComponent<engine::Text>();
            fps = &root.AddComponent<DisplayFPS>();
            fps->displayFpsBg = *background;
            fps->fpsText = *text;
        });
    }
    // The number before " FPS" after one more frame of `delta`.
    std::string Reading(double delta) {
        Frames(1, delta);
        const std::string& shown = text->text();
        EXPECT_TRUE(shown.ends_with(" FPS")) << shown;
        // Cuts the four bytes of " FPS" and leaves the rest whole, including the multi-byte
        // infinity sign.
        return shown.substr(0, shown.size() - 4);
    }

    engine::Image* background = nullptr;
    engine::Text* text = nullptr;
    DisplayFPS* fps = nullptr;
};

TEST_F(DisplayFPSTest, SteadyFiftiethsOfASecondReadTenTimesTooHighAtFirstThenSettleAt51) {
    std::vector<std::string> first;
    for (int i = 0; i < 4; ++i) first.push_back(Reading(0.02));
    // The values fit an average that moves a tenth of the way to each frame time, with its inverse
    // rounded up: 0.002 gives 500, 0.0038 gives 263.2 and so 264, 0.00542 gives 185.
    EXPECT_EQ(first, (std::vector<std::string>{"500", "264", "185", "146"}));
    // After n frames the inverse is 50 / (1 - 0.9^n), which first drops to 51 or less at n = 38.
    // That is where the two loops meet.
    for (int frame = 5; frame < 38; ++frame) EXPECT_NE(Reading(0.02), "51") << "frame " << frame;
    for (int frame = 38; frame < 300; ++frame) ASSERT_EQ(Reading(0.02), "51") << "frame " << frame;
}

TEST_F(DisplayFPSTest, SteadyRatesSettleOneAboveBecauseTheAverageStopsJustBelow) {
    // Frame times grow from 1/60 through 0.02 to 1/30, so the average climbs to each from below.
    // Its inverse stays slightly above the true rate and rounds up to 61 and 31.
    for (auto [delta, settled] : {std::pair{1.0 / 60.0, "61"}, std::pair{1.0 / 30.0, "31"}}) {
        SCOPED_TRACE(settled);
        std::string last;
        for (int i = 0; i < 400; ++i) last = Reading(delta);
        EXPECT_EQ(last, settled);
        Frames(200, 0.02);  // back to the first case's reading between the two
    }
}

TEST_F(DisplayFPSTest, StoppedGameTimeDoesNotChangeTheReading) {
    engine::Time::setTimeScale(0);
    EXPECT_EQ(Reading(0.02), "500");
    EXPECT_EQ(Reading(0.02), "264");
}

TEST_F(DisplayFPSTest, AFirstFrameOfNoTimeShowsInfinityAndNothingFails) {
    EXPECT_EQ(Reading(0), "∞");
    // The empty first frame leaves the average at 0, so this reads like a true first frame.
    EXPECT_EQ(Reading(0.02), "500");
}

TEST_F(DisplayFPSTest, HiddenItGoesOnCountingAndShowsTheCurrentReadingWhenShownAgain) {
    Frames(10, 0.02);
    fps->ShowFPS(false);
    EXPECT_FALSE(background->enabled());
    EXPECT_FALSE(text->enabled());
    EXPECT_TRUE(fps->isActiveAndEnabled());
    // With the ten frames above this makes 110, well past the 38 needed for 51. No frame runs
    // between showing and the check, so a counter that paused while hidden would still show its
    // tenth reading, 77.
    for (int i = 0; i < 100; ++i) Frames(1, 0.02);
    fps->ShowFPS(true);
    EXPECT_TRUE(background->enabled());
    EXPECT_TRUE(text->enabled());
    EXPECT_EQ(text->text(), "51 FPS");
}

TEST_F(DisplayFPSTest, TheVersionLabelShowsVAndTheBuildsVersionOnce) {
    engine::Text* label = nullptr;
    world.Build([&] {
        engine::GameObject& go = world.CreateObject("Version");
        label = &go.AddComponent<engine::Text>();
        go.AddComponent<DisplayVersion>().versionText = *label;
    });
    Frames(1);
    EXPECT_EQ(label->text(), std::string("v") + ESGABUS_VERSION);
    EXPECT_EQ(engine::Application::version(), ESGABUS_VERSION);
    // Overwritten so that a refresh in one of the next frames would show.
    label->setText("changed");
    Frames(3);
    EXPECT_EQ(label->text(), "changed") << "written once, not refreshed";
}

}  // namespace
