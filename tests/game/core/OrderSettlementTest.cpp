// The settlement of a served order in the real shop scene: slot, money, save file, sound,
// score upload, HUD, toast and the customer's walk out.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Text.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/CoreManager.hpp"
#include "game/core/CoreTestFiles.hpp"
#include "game/core/GameManager.hpp"
#include "game/customers/NpcCustomer.hpp"
#include "game/customers/NpcManager.hpp"
#include "game/customers/QueueManager.hpp"
#include "game/ui/CanvasManager.hpp"
#include "game/ui/PanelNotification.hpp"

namespace game_testing {
namespace {

using engine::LogLevel;

// Starts each test in the shop scene with 5000 in the save file, places customers by hand and
// settles their orders through GameManager::CustomerServed. The helpers then read each place the
// result should reach: money, file, HUD text, recorded sounds, queue slots and the leaderboard.
// Money, file and HUD are checked right after the call, with no frame in between, so they have to
// be settled inside it. The upload is read through MainBoard, which may run frames first.
class Settlement : public ShopTestWorld {
protected:
    void SetUp() override {
        // The save file has to be on disk before the scene is built, as the starting money is read
        // from it.
        WriteBytes(SavePath(), SaveText(5000));
        BuildShop();
        // These tests place their own customers; nothing spawns before Play in the menu.
        Frames(3);
        ASSERT_EQ(Game().playerMoney, 5000);
        // Sounds and log lines from building the scene are dropped here, so the tests can count
        // from zero and can expect a line to be absent.
        audio->ClearRecord();
        log.Clear();
    }

    // These helpers follow the live instances on every call, so they work only once SetUp has
    // built the scene.
    GameManager& Game() { return *GameManager::Instance; }
    QueueManager& Queue() { return *Game().queueManager; }
    std::string HudMoney() { return Game().canvasManager->textMoney->text(); }
    engine::Vector3 EndPoint() { return Game().npcManager->endPos->position(); }
    PanelNotification& Toast() { return *CoreManager::Instance->panelNotification; }

    // A customer made the way the spawner leaves one: with a payment, standing in the first
    // free slot when `inQueue`.
    NpcCustomer& Customer(int32_t payment, bool inQueue = true) {
        engine::GameObject& go = world.CreateObject("NpcCustomer");
        NpcCustomer& npc = go.AddComponent<NpcCustomer>();
        npc.npcPayment = payment;
        if (inQueue) {
            // This call also books the slot for the customer, which is why HoldsSlot is true
            // straight afterwards. A customer made with `inQueue` false never asks for one.
            engine::Transform* slot = Queue().GetQueuePosition(npc);
            // Not an ASSERT, because that returns without a value and so cannot be used in a
            // function that returns a reference.
            EXPECT_NE(slot, nullptr);
            if (slot) npc.SetMoveTarget(slot->position());
        }
        return npc;
    }

    bool HoldsSlot(const NpcCustomer& npc) {
        for (const QueueNpc& slot : Queue().listQueueNpc)
            if (slot.npcCust.get() == &npc) return true;
        return false;
    }

    int Played(const std::string& clip) {
        int count = 0;
        for (const auto& play : audio->oneShots())
            if (play.clip == clip) ++count;
        return count;
    }

    // The main board as the leaderboard client answers it, after the outstanding uploads.
    std::vector<leaderboard::LeaderboardEntry> MainBoard() {
        LeaderboardService& service = *LeaderboardService::Current();
        std::vector<leaderboard::LeaderboardEntry> entries;
        bool answered = false;
        // The answer may come in a later frame, so the callbacks only store it and the loop below
        // steps the world until it is there, for at most 10 frames. An error fails the test and
        // leaves `answered` false.
        service.client().Fetch(
            service.boards().main, leaderboard::LeaderboardQuery{},
            [&](const std::vector<leaderboard::LeaderboardEntry>& got) {
                entries = got;
                answered = true;
            },
            [](const std::string& error) { ADD_FAILURE() << error; });
        for (int i = 0; i < 10 && !answered; ++i) Frames(1);
        EXPECT_TRUE(answered);
        return entries;
    }
};

TEST_F(Settlement, ACorrectOrderPaysSavesUploadsShowsAndSendsTheCustomerOut) {
    NpcCustomer& npc = Customer(1003);
    // Checked before serving, so that the missing slot afterwards shows that it was freed and not
    // that it was never taken.
    ASSERT_TRUE(HoldsSlot(npc));

    Game().CustomerServed(npc, true);

    // 5000 from the save file plus the payment of 1003.
    EXPECT_EQ(Game().playerMoney, 6003);
    EXPECT_EQ(ReadBytes(SavePath()), SaveText(6003));
    EXPECT_TRUE(log.Has(LogLevel::Info, "Game saved: " + SavePath().string()));
    EXPECT_EQ(Played("GetMoney"), 1);
    EXPECT_EQ(Played("WrongOrder"), 0);
    EXPECT_EQ(HudMoney(), "Rp6.003");
    EXPECT_FALSE(HoldsSlot(npc));
    EXPECT_TRUE(npc.isWalking);
    EXPECT_EQ(npc.moveTarget(), EndPoint());
    EXPECT_FALSE(Toast().showing()) << "a correct order shows no toast";

    std::vector<leaderboard::LeaderboardEntry> board = MainBoard();
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].score, 6003);
    // Looked for after MainBoard, whose frames give the upload time to finish.
    EXPECT_TRUE(log.Has(LogLevel::Info, "Success upload data"));
}

TEST_F(Settlement, AWrongOrderPaysNothingTellsThePlayerAndStillSendsTheCustomerOut) {
    NpcCustomer& npc = Customer(1003);
    Game().CustomerServed(npc, false);

    EXPECT_EQ(Game().playerMoney, 5000);
    EXPECT_EQ(ReadBytes(SavePath()), SaveText(5000));
    // -1 means that no such line was logged: a wrong order does not even rewrite the file with the
    // same amount.
    EXPECT_EQ(log.IndexOf("Game saved: "), -1);
    EXPECT_EQ(Played("WrongOrder"), 1);
    EXPECT_EQ(Played("GetMoney"), 0);
    EXPECT_EQ(HudMoney(), "Rp5.000");
    EXPECT_TRUE(Toast().showing());
    EXPECT_EQ(Toast().textMessage->text(), "Pesanan Salah");
    EXPECT_FALSE(HoldsSlot(npc));
    EXPECT_FALSE(Queue().IsFull());
    EXPECT_TRUE(npc.isWalking);
    EXPECT_EQ(npc.moveTarget(), EndPoint());

    // Pop-in 0.25 s, a hold of 1 s, shrink 0.25 s: gone after 1.5 s, not before 1.25 s.
    Frames(72);
    EXPECT_TRUE(Toast().showing()) << "still up after 1.2 s";
    // 72 and 24 frames make 96, which at 60 a second is 1.6 s, or 0.1 s past the end of the
    // shrink.
    Frames(24);
    EXPECT_FALSE(Toast().showing()) << "gone after 1.6 s";

    // Asked last, since MainBoard may run frames of its own and would upset the toast's frame
    // count.
    EXPECT_TRUE(MainBoard().empty()) << "a wrong order uploads nothing";
}

TEST_F(Settlement, TheFreedSlotIsTheOneTheNextCustomerTakes) {
    NpcCustomer& first = Customer(1001);
    NpcCustomer& second = Customer(1002);
    NpcCustomer& third = Customer(1003);
    // Three customers fill the queue, so the slot freed below is the only one the next customer
    // can get.
    ASSERT_TRUE(Queue().IsFull());
    // Kept from before the settlement, to show that the newcomer is sent to the same place and not
    // just to the same list index.
    engine::Ref<engine::Transform> secondSlot = Queue().listQueueNpc[1].queuePos;
    ASSERT_EQ(Queue().listQueueNpc[1].npcCust.get(), &second);

    Game().CustomerServed(second, false);

    EXPECT_TRUE(HoldsSlot(first));
    EXPECT_TRUE(HoldsSlot(third));
    NpcCustomer& next = Customer(1004);
    EXPECT_EQ(Queue().listQueueNpc[1].npcCust.get(), &next);
    EXPECT_EQ(next.moveTarget(), secondSlot->position());
}

TEST_F(Settlement, ACustomerHoldingNoSlotFreesNothingAndIsPaidAllTheSame) {
    NpcCustomer& waiting = Customer(1002);
    NpcCustomer& passerBy = Customer(1005, /*inQueue=*/false);

    Game().CustomerServed(passerBy, true);

    EXPECT_TRUE(HoldsSlot(waiting)) << "the other customer keeps its slot";
    // 5000 + 1005: the payment does not depend on holding a slot.
    EXPECT_EQ(Game().playerMoney, 6005);
    EXPECT_EQ(ReadBytes(SavePath()), SaveText(6005));
    EXPECT_EQ(passerBy.moveTarget(), EndPoint());
    EXPECT_TRUE(passerBy.isWalking);
}

TEST_F(Settlement, TwoCustomersInQuickSuccessionEachSaveAndUploadTheirTotal) {
    NpcCustomer& first = Customer(1003);
    NpcCustomer& second = Customer(1004);

    Game().CustomerServed(first, true);
    EXPECT_EQ(ReadBytes(SavePath()), SaveText(6003));
    // Served with no frame in between, so the second total, 6003 + 1004 = 7007, has to build on
    // the first before its upload need have finished.
    Game().CustomerServed(second, true);
    EXPECT_EQ(ReadBytes(SavePath()), SaveText(7007));

    EXPECT_EQ(HudMoney(), "Rp7.007");
    EXPECT_EQ(Played("GetMoney"), 2);
    std::vector<leaderboard::LeaderboardEntry> board = MainBoard();
    ASSERT_EQ(board.size(), 1u) << "one entry per installation";
    EXPECT_EQ(board[0].score, 7007) << "the later total stays";
    int uploads = 0;
    // The comparison adds 1 for each matching line. Two uploads are expected although the board
    // keeps a single entry.
    for (const auto& entry : log.Entries()) uploads += entry.text == "Success upload data";
    EXPECT_EQ(uploads, 2);
}

TEST_F(Settlement, SetDataThenACorrectOrderSavesAndUploadsTheSetValuePlusThePayment) {
    // Replaces the 5000 and does not add to it, so the order below ends at 120000 + 1001 = 121001.
    Game().SetData(120000);
    EXPECT_EQ(HudMoney(), "Rp5.000") << "SetData does not touch the HUD";
    EXPECT_EQ(ReadBytes(SavePath()), SaveText(5000)) << "nor the file";

    Game().CustomerServed(Customer(1001), true);

    EXPECT_EQ(ReadBytes(SavePath()), SaveText(121001));
    EXPECT_EQ(HudMoney(), "Rp121.001");
    std::vector<leaderboard::LeaderboardEntry> board = MainBoard();
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].score, 121001);
}

TEST_F(Settlement, MoneyNearTheLargestAmountStopsThereInsteadOfTurningNegative) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    // Ten below the limit, so a payment of 1003 would pass it by 993, and a plain int32_t sum
    // would overflow.
    Game().SetData(kMax - 10);

    Game().CustomerServed(Customer(1003), true);

    EXPECT_EQ(Game().playerMoney, kMax);
    EXPECT_EQ(ReadBytes(SavePath()), SaveText(kMax));
    EXPECT_EQ(HudMoney(), "Rp2.147.483.647");
}

}  // namespace
}  // namespace game_testing
