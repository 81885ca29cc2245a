// The HUD of the shop scene, reached as the game reaches it: GameManager::Instance's
// canvasManager. Panel lookup by exact name, the crosshair label and the money label.
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/Text.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/GameManager.hpp"
#include "game/ui/CanvasManager.hpp"
#include "game/ui/PanelTestKit.hpp"

namespace {

using game_testing::kTick;
using game_testing::MakePanel;
using game_testing::TestPanel;
using game_testing::TicksFor;

// Tests work on the HUD that the built shop scene already holds. A test adds its own panels to
// hud->listPanels, calls by name, then runs Settle before checking an end state, because a panel's
// active flag and scale reach their final values only after the animation.
class CanvasManagerTest : public game_testing::ShopTestWorld {
protected:
    void SetUp() override {
        // The scene has to be built and stepped before the singleton is read. A failed ASSERT in
        // SetUp makes GoogleTest skip the test body, so tests can use hud without checking it.
        BuildShop();
        Frames(3);
        ASSERT_TRUE(GameManager::Instance);
        hud = GameManager::Instance->canvasManager.get();
        ASSERT_NE(hud, nullptr);
    }
    void Tick(int frames) { Frames(frames, kTick); }
    // Long enough for any animation a call may have started to end.
    void Settle() { Tick(TicksFor(0.5)); }

    CanvasManager* hud = nullptr;
};

TEST_F(CanvasManagerTest, AnUnknownNameChangesNothing) {
    TestPanel hidden = MakePanel(world, "Settings");
    TestPanel shown = MakePanel(world, "Leaderboard");
    hud->listPanels.push_back({"Settings", hidden.panel});
    hud->listPanels.push_back({"Leaderboard", shown.panel});
    hud->ShowPanel("Leaderboard");
    Settle();
    ASSERT_TRUE(shown.active());

    // Lookup is exact and case-sensitive.
    for (const char* name : {"settings", "Setting", "Settings ", "", "Leaderboard2"}) {
        SCOPED_TRACE(std::string("name \"") + name + "\"");
        hud->ShowPanel(name);
        hud->HidePanel(name);
        // Checked before and after Settle, because the two mistakes show at different times: a
        // panel opened by error is active at once, while one closed by error stays active until
        // its animation ends.
        EXPECT_FALSE(hidden.active());
        EXPECT_TRUE(shown.active());
        EXPECT_FLOAT_EQ(shown.scale(), 1);
        EXPECT_TRUE(shown.backdrop->raycastTarget);
        Settle();
        EXPECT_FALSE(hidden.active());
        EXPECT_FLOAT_EQ(hidden.scale(), 0);
        EXPECT_TRUE(shown.active());
        EXPECT_FLOAT_EQ(shown.scale(), 1);
    }
}

TEST_F(CanvasManagerTest, OnlyTheFirstEntryOfANameIsOpenedOrClosed) {
    TestPanel first = MakePanel(world, "Menu");
    TestPanel second = MakePanel(world, "Menu");
    hud->listPanels.push_back({"Menu", first.panel});
    hud->listPanels.push_back({"Menu", second.panel});

    hud->ShowPanel("Menu");
    Settle();
    EXPECT_TRUE(first.active());
    EXPECT_FLOAT_EQ(first.scale(), 1);
    EXPECT_FALSE(second.active());

    // Opened directly, past the name lookup, so both entries are open when HidePanel runs. Closing
    // every match would then leave second inactive and fail the last checks.
    second.panel->OpenPanel();
    Settle();
    hud->HidePanel("Menu");
    EXPECT_TRUE(first.active()) << "HidePanel closes with the animation, never at once";
    Settle();
    EXPECT_FALSE(first.active());
    EXPECT_TRUE(second.active());
    EXPECT_FLOAT_EQ(second.scale(), 1);
}

TEST_F(CanvasManagerTest, HidingAHiddenFreezingPanelRunsItsCloseAgain) {
    TestPanel p = MakePanel(world, "Pause", /*freezeTime=*/true);
    hud->listPanels.push_back({"Pause", p.panel});
    // Set by hand, since the panel was not opened here. The 1 expected below can therefore only
    // come from HidePanel running the freezing panel's close, even though it is already inactive.
    world.time().timeScale = 0;
    hud->HidePanel("Pause");
    Settle();
    EXPECT_FALSE(p.active());
    EXPECT_EQ(world.time().timeScale, 1.0f);
}

TEST_F(CanvasManagerTest, TheCrosshairLabelDropsCloneMarksAndSurroundingBlanks) {
    struct Case {
        std::string msg, shown;
    };
    // Marks go first and blanks after: in the em space case the ideographic space becomes trailing
    // only once the mark behind it is gone. Text joined by a removal is not scanned again, so
    // "(Cl" and "one)" may meet and stay as "(Clone)".
    const Case cases[] = {
        {"Es Gabus(Clone)", "Es Gabus"},
        {" (Clone) (Clone) ", ""},
        {"Es Gabus(clone)", "Es Gabus(clone)"},  // only the exact mark is removed
        {"Cetakan(Clone)(Clone)", "Cetakan"},
        {"(Cl(Clone)one)", "(Clone)"},  // one pass, left to right
        {"\tBerikan Es Gabus \n", "Berikan Es Gabus"},
        {"\u00A0Es Gabus(Clone)\u00A0", "Es Gabus"},  // no-break spaces
        {"\u2003Cetakan\u3000(Clone)", "Cetakan"},    // em and ideographic spaces
        {"Warna Merah", "Warna Merah"},
        {"", ""},  // clears the label
    };
    engine::Text* label = hud->textCrosshair.get();
    ASSERT_NE(label, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE("\"" + c.msg + "\"");
        // A known text beforehand makes the cases that expect an empty label prove that it was
        // really cleared.
        label->setText("previous label");
        hud->SetTextCrosshair(c.msg);
        EXPECT_EQ(label->text(), c.shown);
    }
}

TEST_F(CanvasManagerTest, TheMoneyLabelShowsRupiahWithDotsBetweenGroups) {
    struct Case {
        int money;
        std::string shown;
    };
    // Groups of three are counted from the right and keep their zeros, so 1005 gives 1.005, not
    // 1.5. 999 gets no dot, and a minus sign stands between Rp and the digits. 2147483647 is the
    // largest 32-bit int.
    const Case cases[] = {
        {1005, "Rp1.005"},   {0, "Rp0"},        {1500000, "Rp1.500.000"},
        {999, "Rp999"},      {1000, "Rp1.000"}, {2147483647, "Rp2.147.483.647"},
        {-2500, "Rp-2.500"},
    };
    engine::Text* label = hud->textMoney.get();
    ASSERT_NE(label, nullptr);
    for (const Case& c : cases) {
        hud->SetTextMoney(c.money);
        EXPECT_EQ(label->text(), c.shown) << c.money;
    }
}

}  // namespace
