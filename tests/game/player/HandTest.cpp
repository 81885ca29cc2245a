// The player's hand: at most one held item at the hold point, the right-hand model hidden
// while something is held, consumption through TryDestroyItemHeld.
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/items/StationsTestWorld.hpp"
#include "game/player/PlayerInteraction.hpp"

namespace {

using engine::GameObject;
using engine::Vector3;

class HandTest : public items_testing::StationsTestWorld {
protected:
    void SetUp() override { Build(false); }
    // Makes an object with no parent, away from the hand and at scale 2, so that a change of
    // parent, place or size by TryCollect shows up.
    GameObject& Loose(const char* name, const Vector3& position) {
        GameObject& go = world.CreateObject(name);
        go.transform().setPosition(position);
        go.transform().setLocalScale({2, 2, 2});
        return go;
    }
    int AnimHand() const { return AnimHandLines(); }
};

TEST_F(HandTest, TryCollectPutsTheObjectAtTheHoldPointAndHidesTheHand) {
    GameObject& cup = Loose("Cup", {3, 0, 3});
    interaction->TryCollect(&cup);
    EXPECT_EQ(Held(), &cup);
    EXPECT_EQ(cup.transform().parent(), interaction->heldPosition.get());
    // The cup started at (3, 0, 3), so a zero local position shows that it was moved and not
    // merely given a new parent.
    EXPECT_EQ(cup.transform().localPosition(), Vector3::zero());
    EXPECT_LT(engine::Quaternion::Angle(cup.transform().rotation(), interaction->heldPosition->rotation()),
              0.01f);
    // The scale is read in world terms: the local scale may change with the new parent, but the
    // product along the parents must still be 2.
    EXPECT_NEAR(cup.transform().lossyScale().x, 2, 1e-4f) << "keeps the world size it had";
    EXPECT_FALSE(handModel->activeSelf());
}

TEST_F(HandTest, TryCollectWithAFullHandLeavesBothAsTheyWere) {
    GameObject& first = Loose("First", {3, 0, 3});
    GameObject& second = Loose("Second", {-3, 0, 1});
    interaction->TryCollect(&first);
    interaction->TryCollect(&second);
    EXPECT_EQ(Held(), &first);
    EXPECT_EQ(first.transform().parent(), interaction->heldPosition.get());
    // The refused object has not been touched at all: it still has no parent and lies where Loose
    // put it.
    EXPECT_EQ(second.transform().parent(), nullptr);
    EXPECT_EQ(second.transform().position(), (Vector3{-3, 0, 1}));
}

TEST_F(HandTest, TryCollectWithNoObjectChangesNothing) {
    interaction->TryCollect(nullptr);
    EXPECT_EQ(Held(), nullptr);
    EXPECT_TRUE(handModel->activeSelf());
}

TEST_F(HandTest, TryDestroyItemHeldShowsTheHandLogsOnceAndASecondCallDoesNothing) {
    GameObject& cup = Loose("Cup", {3, 0, 3});
    // A raw pointer could not be tested once the object is gone; the Ref turns false instead.
    engine::Ref<GameObject> cupRef(cup);
    interaction->TryCollect(&cup);
    interaction->TryDestroyItemHeld();
    EXPECT_EQ(Held(), nullptr);
    EXPECT_TRUE(handModel->activeSelf());
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Anim Hand"));
    EXPECT_EQ(AnimHand(), 1);
    interaction->TryDestroyItemHeld();
    EXPECT_EQ(AnimHand(), 1) << "an empty hand logs nothing";
    // The hand is already empty before this frame, but the object is only expected to be gone
    // after it.
    Frame();
    EXPECT_FALSE(cupRef) << "the held item is destroyed";
}

TEST_F(HandTest, AnItemDestroyedElsewhereCountsAsAnEmptyHand) {
    GameObject& cup = Loose("Cup", {3, 0, 3});
    interaction->TryCollect(&cup);
    world.Destroy(cup);
    Frame();
    EXPECT_EQ(Held(), nullptr);
    interaction->TryDestroyItemHeld();
    // The log line belongs to consuming an item, so it must not appear when the item vanished by
    // other means.
    EXPECT_EQ(AnimHand(), 0) << "nothing to consume";
    // A destroyed item must not go on blocking the hand, so the next object has to be accepted.
    GameObject& next = Loose("Next", {1, 0, 1});
    interaction->TryCollect(&next);
    EXPECT_EQ(Held(), &next);
}

}  // namespace
