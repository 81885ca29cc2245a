// Panels pop in and out on real time; freezing panels own the time scale from the end of
// their opening to the end of their closing.
#include <gtest/gtest.h>

#include <string>

#include "engine/time/Time.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/GameManager.hpp"
#include "game/ui/CanvasManager.hpp"
#include "game/ui/PanelAnimation.hpp"
#include "game/ui/PanelTestKit.hpp"

namespace {

using game_testing::kTick;
using game_testing::MakePanel;
using game_testing::TestPanel;
using game_testing::TicksFor;

constexpr float kEps = 1e-4f;
// The frame counts below assume panels that keep the default duration. If that default changes,
// this has to change with it.
const int kAnim = TicksFor(0.25);  // the default animation, in frames

class PanelAnimationTest : public game_testing::ShopTestWorld {
protected:
    void Tick(int frames = 1) { Frames(frames, kTick); }
    // Reads the scale through the world, while the tests set it through engine::Time; both refer
    // to the same value.
    float timeScale() const { return world.time().timeScale; }

    // The complete open state: content at full size, backdrop at 0.95 rather than opaque, and
    // clicks caught by the backdrop.
    static void ExpectOpen(const TestPanel& p) {
        EXPECT_TRUE(p.active());
        EXPECT_FLOAT_EQ(p.scale(), 1);
        EXPECT_NEAR(p.alpha(), 0.95f, kEps);
        EXPECT_TRUE(p.backdrop->raycastTarget);
    }
    // The hidden state requires more than inactivity. Scale, alpha and click-catching must be back
    // at their start values as well.
    static void ExpectHidden(const TestPanel& p) {
        EXPECT_FALSE(p.active());
        EXPECT_FLOAT_EQ(p.scale(), 0);
        EXPECT_NEAR(p.alpha(), 0, kEps);
        EXPECT_FALSE(p.backdrop->raycastTarget);
    }
    // Opens `p` and lets the animation end.
    void Opened(const TestPanel& p) {
        p.panel->OpenPanel();
        Tick(kAnim);
    }
};

TEST_F(PanelAnimationTest, OpensAndClosesInAQuarterSecondOfRealTimeWhateverTheTimeScale) {
    // Speed 0 shows that the animation needs no game time, and 0.5 that it is not merely slowed
    // along with it. Each pass makes its own panel.
    for (float scale : {1.0f, 0.0f, 0.5f}) {
        SCOPED_TRACE("time scale " + std::to_string(scale));
        TestPanel p = MakePanel(world, "Settings " + std::to_string(scale));
        engine::Time::setTimeScale(scale);

        p.panel->OpenPanel();
        EXPECT_TRUE(p.active());
        EXPECT_FLOAT_EQ(p.scale(), 0);
        EXPECT_TRUE(p.backdrop->raycastTarget) << "the backdrop blocks clicks from the first moment";
        // Stops one frame before the end, where nothing may be complete; the next tick must finish
        // scale and fade together.
        Tick(kAnim - 1);
        EXPECT_GT(p.scale(), 0);
        EXPECT_LT(p.scale(), 1);
        EXPECT_LT(p.alpha(), 0.95f);
        Tick();
        ExpectOpen(p);
        EXPECT_EQ(timeScale(), scale) << "a panel without freezeTime never writes the time scale";

        p.panel->ClosePanel();
        EXPECT_FALSE(p.backdrop->raycastTarget)
            << "clicks pass through the backdrop as soon as a close starts";
        Tick(kAnim - 1);
        EXPECT_TRUE(p.active()) << "the shrinking content stays up until it reaches 0";
        EXPECT_GT(p.scale(), 0);
        Tick();
        ExpectHidden(p);
        EXPECT_EQ(timeScale(), scale);
    }
}

// A freezing panel writes the time scale at two moments only: 0 when its opening has finished and
// 1 when its closing has finished. In between, and during both animations, it leaves the value as
// it is.
TEST_F(PanelAnimationTest, AFreezingPanelStopsGameTimeFromItsOpeningEndToItsClosingEnd) {
    TestPanel p = MakePanel(world, "Pause", /*freezeTime=*/true);
    engine::Time::setTimeScale(0.5f);  // whatever it was, closing restores normal speed
    p.panel->OpenPanel();
    for (int i = 0; i < kAnim - 1; ++i) {
        double before = world.time().time;
        Tick();
        // ASSERT ends the test at the first wrong frame instead of repeating the same failure for
        // the rest of the loop.
        ASSERT_EQ(timeScale(), 0.5f) << "game time runs during the opening, frame " << i;
        EXPECT_GT(world.time().time, before);
    }
    Tick();
    EXPECT_EQ(timeScale(), 0.0f);
    Tick(10);
    EXPECT_EQ(timeScale(), 0.0f);

    p.panel->ClosePanel();
    for (int i = 0; i < kAnim - 1; ++i) {
        Tick();
        ASSERT_EQ(timeScale(), 0.0f) << "game time stays stopped during the closing, frame " << i;
    }
    Tick();
    // The value before the opening was 0.5. It is not remembered; closing writes 1.
    EXPECT_EQ(timeScale(), 1.0f);
    ExpectHidden(p);
}

// Freezing panels are not counted. Whichever closes first sets the time scale to 1, although the
// other is still open and would have stopped time on its own.
TEST_F(PanelAnimationTest, ClosingOneOfTwoFreezingPanelsRestartsGameTime) {
    TestPanel first = MakePanel(world, "Settings", true);
    TestPanel second = MakePanel(world, "Confirm", true);
    first.panel->OpenPanel();
    second.panel->OpenPanel();
    Tick(kAnim);
    ASSERT_EQ(timeScale(), 0.0f);

    first.panel->ClosePanel();
    Tick(kAnim);
    EXPECT_EQ(timeScale(), 1.0f);
    ExpectHidden(first);
    ExpectOpen(second);
}

// OpenPanel does not check whether the panel is already open: content and backdrop go back to 0
// and play the whole opening again.
TEST_F(PanelAnimationTest, OpeningAnOpenPanelRestartsItsAnimation) {
    TestPanel p = MakePanel(world, "Tutorial");
    Opened(p);
    ASSERT_FLOAT_EQ(p.scale(), 1);

    p.panel->OpenPanel();
    EXPECT_FLOAT_EQ(p.scale(), 0) << "the content drops to 0 at once";
    Tick();
    // After one frame both values must be small but the content already moving, which tells a
    // restart from a panel that merely blinked.
    EXPECT_GT(p.scale(), 0);
    EXPECT_LT(p.scale(), 0.5f);
    EXPECT_LT(p.alpha(), 0.01f) << "the backdrop fades in again from 0";
    Tick(kAnim - 1);
    ExpectOpen(p);
}

// Closing a panel that was never opened does not show it, but a freezing one still runs its
// closing end and writes 1. That restarts game time even if another panel had stopped it.
TEST_F(PanelAnimationTest, ClosingAHiddenPanelLeavesItHidden) {
    struct Case {
        bool freeze;
        float scaleBefore;  // set by some other panel, or slowed
        float scaleAfter;
    };
    for (const Case& c : {Case{false, 0, 0}, Case{true, 0, 1}, Case{true, 0.5f, 1}}) {
        SCOPED_TRACE(std::string(c.freeze ? "freezing" : "not freezing") + " at " +
                     std::to_string(c.scaleBefore));
        TestPanel p = MakePanel(world, "Hidden", c.freeze);
        engine::Time::setTimeScale(c.scaleBefore);
        p.panel->ClosePanel();
        EXPECT_FALSE(p.active());
        Tick(kAnim);
        ExpectHidden(p);
        EXPECT_EQ(timeScale(), c.scaleAfter);
    }
}

// The overlap rule of this game: the latest of OpenPanel and ClosePanel decides how the
// panel ends up; the earlier one's completion never acts.
TEST_F(PanelAnimationTest, AnOpenDuringARunningCloseKeepsThePanelOpen) {
    for (bool freeze : {false, true}) {
        SCOPED_TRACE(freeze ? "freezing" : "not freezing");
        TestPanel p = MakePanel(world, "Overlap", freeze);
        Opened(p);
        p.panel->ClosePanel();
        // Half-way through the closing, so its completion is still pending when the panel is
        // opened again.
        Tick(kAnim / 2);
        p.panel->OpenPanel();
        Tick(kAnim / 2 + 1);  // past the end the close would have had
        EXPECT_TRUE(p.active()) << "the interrupted close deactivated the reopened panel";
        Tick(kAnim);
        ExpectOpen(p);
        // A freezing panel has stopped time again by its second opening, while the other kind
        // never touched it.
        EXPECT_EQ(timeScale(), freeze ? 0.0f : 1.0f);
        // Also brings the time scale back to 1 for the next pass of the loop.
        p.panel->ClosePanel();
        Tick(kAnim);
        EXPECT_EQ(timeScale(), 1.0f);
    }
}

// The opening's completion would set the time scale to 0. Once a close has replaced it that must
// not happen, or the panel would be gone with game time stopped.
TEST_F(PanelAnimationTest, ACloseDuringARunningOpenNeverStopsGameTime) {
    TestPanel p = MakePanel(world, "Overlap", true);
    p.panel->OpenPanel();
    Tick(kAnim / 2);
    p.panel->ClosePanel();
    // Three animation lengths cover both the moment the opening would have ended and the end of
    // the closing.
    for (int i = 0; i < 3 * kAnim; ++i) {
        Tick();
        ASSERT_EQ(timeScale(), 1.0f) << "the interrupted opening stopped game time, frame " << i;
    }
    ExpectHidden(p);
}

TEST_F(PanelAnimationTest, CloseCanvasPanelWithoutAGameManagerClosesThePanelItself) {
    // States the precondition: with no manager there is no registry to ask, so the panel falls
    // back to closing itself.
    ASSERT_FALSE(GameManager::Instance);
    TestPanel p = MakePanel(world, "Standalone");
    Opened(p);
    p.panel->CloseCanvasPanel();
    Tick(kAnim);
    ExpectHidden(p);
}

// In the shop scene a panel's close control goes through the HUD's registry.
class CloseCanvasPanelTest : public PanelAnimationTest {
protected:
    // The shop is built and run for a few frames so that the manager and its HUD are in place. The
    // ASSERTs stop a test here, before it could follow a null pointer.
    void SetUp() override {
        BuildShop();
        Frames(3);
        ASSERT_TRUE(GameManager::Instance);
        hud = GameManager::Instance->canvasManager.get();
        ASSERT_NE(hud, nullptr);
    }
    CanvasManager* hud = nullptr;
};

TEST_F(CloseCanvasPanelTest, ClosesTheRegisteredPanelOfItsName) {
    TestPanel p = MakePanel(world, "Settings");
    // Entries pair a name with a panel, and the name has to equal the one the panel was made with
    // for the close to find it.
    hud->listPanels.push_back({"Settings", p.panel});
    Opened(p);
    p.panel->CloseCanvasPanel();
    Tick(kAnim);
    ExpectHidden(p);
}

// With a manager and HUD present there is no fallback: a panel whose name is not listed is not
// closed by its own close control, and no other panel is closed in its place.
TEST_F(CloseCanvasPanelTest, APanelMissingFromTheRegistryStaysOpen) {
    TestPanel listed = MakePanel(world, "Settings");
    TestPanel missing = MakePanel(world, "Credits");
    hud->listPanels.push_back({"Settings", listed.panel});
    Opened(listed);
    Opened(missing);
    missing.panel->CloseCanvasPanel();
    Tick(kAnim * 2);
    ExpectOpen(missing);
    ExpectOpen(listed);
}

// The lookup goes by name and takes the first match, not the panel that asked. Two panels with the
// same name therefore make the later one's close control act on the earlier one.
TEST_F(CloseCanvasPanelTest, ASharedNameClosesTheEarlierEntrysPanel) {
    TestPanel earlier = MakePanel(world, "Settings");
    TestPanel later = MakePanel(world, "Settings");
    hud->listPanels.push_back({"Settings", earlier.panel});
    hud->listPanels.push_back({"Settings", later.panel});
    Opened(earlier);
    Opened(later);
    later.panel->CloseCanvasPanel();
    Tick(kAnim * 2);
    ExpectHidden(earlier);
    ExpectOpen(later);
}

TEST_F(CloseCanvasPanelTest, AGameManagerWithoutAHudClosesNothing) {
    TestPanel p = MakePanel(world, "Settings");
    hud->listPanels.push_back({"Settings", p.panel});
    GameManager* game = GameManager::Instance.get();
    ASSERT_NE(game, nullptr);
    // The manager stays and only its link to the HUD is removed. The fallback depends on the
    // manager being absent, so the panel remains open although the HUD lists it.
    game->canvasManager.reset();
    Opened(p);
    p.panel->CloseCanvasPanel();
    Tick(kAnim * 2);
    ExpectOpen(p);
}

}  // namespace
