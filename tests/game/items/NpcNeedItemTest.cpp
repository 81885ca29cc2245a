// The delivery helper, who wants boxes: a matching item (letter case aside) is taken from
// the hand and counted; anything else gets a reminder. Every message is a 1-second toast.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "game/customers/NpcNeedItem.hpp"
#include "game/items/ItemInteract.hpp"
#include "game/items/StationsTestWorld.hpp"

namespace {

using engine::GameObject;
using Names = std::vector<std::string>;

class NpcNeedItemTest : public items_testing::StationsTestWorld {
protected:
    void SetUp() override {
        StationsTestWorld::SetUp();
        helper->onCompleted.AddListener([this] { ++completed; });
    }
    // Puts a new physical item named `name` into the empty hand.
    GameObject& HoldItem(const std::string& name) {
        GameObject* go = nullptr;
        world.Build([&] {
            go = &world.CreateObject(name);
            go->AddComponent<ItemInteract>();
        });
        interaction->TryCollect(go);
        EXPECT_EQ(Held(), go);
        return *go;
    }
    // Hands the helper what the player holds and returns the toast it shows, letting the
    // toast run out so that the next one shows at once.
    std::string Deliver() {
        EXPECT_FALSE(toast->showing());
        toastText->setText("");
        helper->Interact(Held());
        std::string shown = toastText->text();
        Frames(100);
        return shown;
    }

    int completed = 0;
};

TEST_F(NpcNeedItemTest, OneMatchingDeliveryCompletes) {
    ASSERT_EQ(helper->itemCountNeeded, 1);
    engine::Ref<GameObject> box(HoldItem("Kotak"));
    EXPECT_EQ(Deliver(), helper->msgOnCompleted);
    EXPECT_FALSE(box);
    EXPECT_EQ(Held(), nullptr);
    EXPECT_EQ(helper->itemCountNeeded, 0);
    EXPECT_EQ(OneShots(), Names{"Completed"});
    EXPECT_EQ(completed, 1);
}

TEST_F(NpcNeedItemTest, ThreeWantedCountDownCaseInsensitivelyAndThenComplete) {
    helper->itemCountNeeded = 3;
    HoldItem("kotak(Clone)");
    EXPECT_EQ(Deliver(), "Masih Perlu 2x Kotak");
    HoldItem("KOTAK");
    EXPECT_EQ(Deliver(), "Masih Perlu 1x Kotak");
    EXPECT_TRUE(OneShots().empty());
    EXPECT_EQ(completed, 0);
    HoldItem("Kotak");
    EXPECT_EQ(Deliver(), helper->msgOnCompleted);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(OneShots(), Names{"Completed"});
}

TEST_F(NpcNeedItemTest, AnEmptyHandOrAWrongItemOnlyGetsTheReminder) {
    helper->itemCountNeeded = 2;
    EXPECT_EQ(Deliver(), "Kirimkan 2x Kotak");
    GameObject& wrong = HoldItem("Kotak Besar");
    EXPECT_EQ(Deliver(), "Kirimkan 2x Kotak");
    EXPECT_EQ(Held(), &wrong) << "a wrong item stays in the hand";
    // A held object that is no physical item has no name at all.
    interaction->TryDestroyItemHeld();
    world.Build([&] { interaction->TryCollect(&world.CreateObject("Kotak")); });
    EXPECT_EQ(Deliver(), "Kirimkan 2x Kotak");
    EXPECT_NE(Held(), nullptr);
    EXPECT_EQ(helper->itemCountNeeded, 2);
    EXPECT_EQ(completed, 0);
}

TEST_F(NpcNeedItemTest, OnlyLetterCaseIsForgiven) {
    helper->itemNameNeeded = "Kotak Kayu";
    GameObject& spaced = HoldItem("KotakKayu");
    EXPECT_EQ(Deliver(), "Kirimkan 1x Kotak Kayu");
    EXPECT_EQ(Held(), &spaced);
}

TEST_F(NpcNeedItemTest, AfterCompletionNothingHappensWhateverIsHeld) {
    HoldItem("Kotak");
    Deliver();
    audio->ClearRecord();
    GameObject& another = HoldItem("Kotak");
    EXPECT_EQ(Deliver(), "");
    EXPECT_EQ(Held(), &another);
    interaction->TryDestroyItemHeld();
    EXPECT_EQ(Deliver(), "");
    EXPECT_TRUE(OneShots().empty());
    EXPECT_EQ(completed, 1);
}

TEST_F(NpcNeedItemTest, TheBoxFromTheCrateDeliveredByPressesCompletesTheHelper) {
    AimAt(items_testing::kCratePoint);
    PressAndSettle();
    ASSERT_NE(Held(), nullptr);
    AimAt(items_testing::kHelperPoint);
    Frame();
    EXPECT_EQ(crosshair->text(), "Pak Kurir");
    int animBefore = AnimHandLines();
    PressAndSettle();
    EXPECT_EQ(Held(), nullptr);
    EXPECT_EQ(toastText->text(), helper->msgOnCompleted);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(AnimHandLines() - animBefore, 2) << "once as the hand is emptied, once after the helper's step";
}

}  // namespace
