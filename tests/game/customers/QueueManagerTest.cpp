// The shop's queue slots: booked in list order, freed when their customer is served, and
// never moved up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/GameManager.hpp"
#include "game/customers/NpcCustomer.hpp"
#include "game/customers/QueueManager.hpp"

namespace {

// Checks slot booking and release on a queue built by the fixture and handed to the scene's game
// manager, so a serving through the manager acts on the slots the test sees. Customers book
// through GetQueuePosition, which fills the first free slot in list order, and lose their slot
// through CustomerServed, NpcQuit or their own destruction. The fixture keeps the slot transforms
// in booking order, and tests compare the returned pointers and the list of holders with them.
class QueueManagerTest : public game_testing::ShopTestWorld {
protected:
    // The shop scene, with its game manager serving from a queue of three slots A, B, C.
    void SetUp() override {
        BuildShop();
        Frames(3);
        game = GameManager::Instance.get();
        ASSERT_NE(game, nullptr);
        engine::GameObject& root = world.CreateObject("Queue");
        queue = &root.AddComponent<QueueManager>();
        // The list order decides the booking order, not the position: the middle point comes
        // first, then the one at -1, then the one at 1.
        for (float x : {0.0f, -1.0f, 1.0f}) {
            engine::GameObject& point = world.CreateObject("QueuePos", &root.transform());
            point.transform().setPosition({x, 0, -1});
            queue->listQueueNpc.push_back({point.transform(), nullptr});
            points.push_back(&point.transform());
        }
        // From here on the manager frees slots in this queue; without it CustomerServed would not
        // touch the slots checked here.
        game->queueManager = *queue;
    }
    // A bare component on a new object, not a copy of a template, since these tests need only a
    // customer's identity and its walk target.
    NpcCustomer& Customer(const std::string& name) {
        return world.CreateObject(name).AddComponent<NpcCustomer>();
    }
    // Books a slot the way the spawner does and sends the customer walking to it.
    engine::Transform* Book(NpcCustomer& npc) {
        engine::Transform* point = queue->GetQueuePosition(npc);
        // A full queue returns null, and the customer is then not sent anywhere.
        if (point) npc.SetMoveTarget(point->position());
        return point;
    }
    // One entry per slot in list order, null for a free one, so a single comparison shows both who
    // holds a slot and which.
    std::vector<NpcCustomer*> Holders() const {
        std::vector<NpcCustomer*> out;
        for (const QueueNpc& slot : queue->listQueueNpc) out.push_back(slot.npcCust.get());
        return out;
    }

    GameManager* game = nullptr;
    QueueManager* queue = nullptr;
    std::vector<engine::Transform*> points;  // A, B, C
};

TEST_F(QueueManagerTest, ServingTheMiddleCustomerFreesOnlyItsSlotForTheNextBooking) {
    // Both results run through the same steps, because a slot is freed whether or not the order
    // was right.
    for (bool orderCorrect : {true, false}) {
        SCOPED_TRACE(orderCorrect ? "correct order" : "wrong order");
        NpcCustomer& a = Customer("A");
        NpcCustomer& b = Customer("B");
        NpcCustomer& c = Customer("C");
        EXPECT_EQ(Book(a), points[0]);
        EXPECT_EQ(Book(b), points[1]);
        EXPECT_EQ(Book(c), points[2]);
        EXPECT_TRUE(queue->IsFull());
        // Taken before the serving, to show later that the neighbours' targets did not change.
        const engine::Vector3 aTarget = a.moveTarget(), cTarget = c.moveTarget();

        // B is served while still walking to its slot: the slot is free at once.
        ASSERT_TRUE(b.isWalking);
        game->CustomerServed(b, orderCorrect);
        EXPECT_FALSE(queue->IsFull());
        EXPECT_EQ(Holders(), (std::vector<NpcCustomer*>{&a, nullptr, &c}));
        EXPECT_EQ(a.moveTarget(), aTarget) << "nobody moves up";
        EXPECT_EQ(c.moveTarget(), cTarget);

        NpcCustomer& d = Customer("D");
        EXPECT_EQ(Book(d), points[1]) << "the next customer takes the freed slot, not one behind C";
        EXPECT_EQ(Holders(), (std::vector<NpcCustomer*>{&a, &d, &c}));
        EXPECT_TRUE(queue->IsFull());

        // Empties the queue for the second pass. B is left out because the serving already freed
        // its slot, which D then took.
        for (NpcCustomer* npc : {&a, &d, &c}) queue->NpcQuit(*npc);
        ASSERT_EQ(Holders(), (std::vector<NpcCustomer*>(3, nullptr)));
    }
}

TEST_F(QueueManagerTest, AFullQueueBooksNothing) {
    NpcCustomer& a = Customer("A");
    NpcCustomer& b = Customer("B");
    NpcCustomer& c = Customer("C");
    for (NpcCustomer* npc : {&a, &b, &c}) Book(*npc);
    NpcCustomer& late = Customer("Late");
    EXPECT_TRUE(queue->IsFull());
    // A refused booking returns null and pushes nobody out, as the holders below show.
    EXPECT_EQ(queue->GetQueuePosition(late), nullptr);
    EXPECT_EQ(Holders(), (std::vector<NpcCustomer*>{&a, &b, &c}));
}

// Full means that no free slot can be found, which also holds for a list without slots. Booking
// and quitting must cope with it too.
TEST_F(QueueManagerTest, AnEmptySlotListIsFull) {
    QueueManager& empty = world.CreateObject("Queue").AddComponent<QueueManager>();
    NpcCustomer& npc = Customer("A");
    EXPECT_TRUE(empty.IsFull());
    EXPECT_EQ(empty.GetQueuePosition(npc), nullptr);
    empty.NpcQuit(npc);
    EXPECT_TRUE(empty.listQueueNpc.empty());
}

TEST_F(QueueManagerTest, QuittingACustomerWithoutASlotChangesNothing) {
    NpcCustomer& a = Customer("A");
    NpcCustomer& b = Customer("B");
    NpcCustomer& passerBy = Customer("Passer-by");
    Book(a);
    Book(b);
    queue->NpcQuit(passerBy);
    EXPECT_EQ(Holders(), (std::vector<NpcCustomer*>{&a, &b, nullptr}));
    // A customer served a second time holds no slot any more.
    queue->NpcQuit(b);
    // The second call finds no slot held by B and leaves A's booking alone.
    queue->NpcQuit(b);
    EXPECT_EQ(Holders(), (std::vector<NpcCustomer*>{&a, nullptr, nullptr}));
}

// Quitting must go through the whole list: stopping at the first match would leave the third slot
// held by a customer who is gone.
TEST_F(QueueManagerTest, ACustomerHoldingTwoSlotsIsFreedFromBoth) {
    NpcCustomer& twice = Customer("Twice");
    NpcCustomer& other = Customer("Other");
    EXPECT_EQ(queue->GetQueuePosition(twice), points[0]);
    EXPECT_EQ(queue->GetQueuePosition(other), points[1]);
    EXPECT_EQ(queue->GetQueuePosition(twice), points[2])
        << "a booking does not look at the slots already held";
    queue->NpcQuit(twice);
    EXPECT_EQ(Holders(), (std::vector<NpcCustomer*>{nullptr, &other, nullptr}));
}

TEST_F(QueueManagerTest, ASlotWhoseCustomerWasDestroyedIsFree) {
    NpcCustomer& a = Customer("A");
    NpcCustomer& gone = Customer("Gone");
    NpcCustomer& c = Customer("C");
    for (NpcCustomer* npc : {&a, &gone, &c}) Book(*npc);
    // No quit is called for this customer; its slot becomes free only because the object it refers
    // to no longer exists.
    world.Destroy(gone.gameObject());
    Frames(1);
    EXPECT_FALSE(queue->IsFull());
    NpcCustomer& next = Customer("Next");
    // The freed middle slot is booked again in place, with A and C keeping theirs.
    EXPECT_EQ(queue->GetQueuePosition(next), points[1]);
    EXPECT_EQ(Holders(), (std::vector<NpcCustomer*>{&a, &next, &c}));
}

}  // namespace
