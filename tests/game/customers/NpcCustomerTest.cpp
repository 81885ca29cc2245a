// One customer of the shop, made from the scene's own templates: its order, its walk and
// arrival, its turn toward the player, the animator parameters it drives, and the serving.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/time/Time.hpp"
#include "game/customers/CanvasNpc.hpp"
#include "game/customers/CustomerTestWorld.hpp"
#include "game/items/EsGabusObject.hpp"

namespace {

using customers_testing::kEnd;
using customers_testing::kPlayer;
using customers_testing::kSlots;
using customers_testing::kStart;
using engine::LogLevel;
using engine::Quaternion;
using engine::Vector3;
using Colors = std::vector<ItemColor>;

// Puts a single customer copied from the scene's templates through its life by direct calls,
// without waiting for the spawner unless a test is about the pools. The usual order is SetUp,
// which decides between an order and passing by, then SetMoveTarget, then stepped frames until
// isWalking drops; arrival then either shows the bubble and starts the turn or sends the customer
// back to its pool. Serving is called straight on the customer and checked through the game's
// money, the log and the new walk target. Scripted random draws are consumed in sequence, so a
// script has to match what the call under test draws.
class NpcCustomerTest : public customers_testing::CustomerTestWorld {
protected:
    // Creates a new object on each call, so cases do not share a colour list. The world holds the
    // object; callers only borrow the reference.
    EsGabusObject& Es(Colors colors) {
        EsGabusObject& es = world.CreateObject("EsGabus").AddComponent<EsGabusObject>();
        es.listColor = std::move(colors);
        return es;
    }
    bool BubbleShown(const NpcCustomer& npc) { return npc.canvasNpc->gameObject().activeSelf(); }
    engine::Animator& Anim(const NpcCustomer& npc) {
        return *npc.gameObject().GetComponent<engine::Animator>();
    }
    // Goes through the game manager, so moving this transform moves the player that the customers
    // turn to.
    engine::Transform& Player() { return game->player->transform(); }
    // A customer with an order standing at `where`, arrived there (bubble up, turning).
    NpcCustomer& Arrived(const Vector3& where) {
        NpcCustomer& npc = Copy(true, where);
        npc.SetUp(true);
        // The target is the spot it already stands on, so the walk ends within a few frames and
        // the arrival runs without a real journey.
        npc.SetMoveTarget(where);
        EXPECT_TRUE(RunUntil([&] { return !npc.isWalking; }, 1));
        return npc;
    }
    // Measures the turn still to be made, in degrees. Height is dropped from the direction, so
    // only the heading counts and a player at another height gives the same angle.
    float AngleToPlayer(const NpcCustomer& npc) {
        Vector3 toPlayer = Player().position() - npc.transform().position();
        toPlayer.y = 0;
        return Quaternion::Angle(npc.transform().rotation(), Quaternion::LookRotation(toPlayer));
    }
    // The time scale is set through a static call, not on the test's world, so a test that stops
    // time has to put it back for the next one.
    void TearDown() override { engine::Time::setTimeScale(1); }
};

TEST_F(NpcCustomerTest, EveryOrderHasOneToFiveDifferentColoursAndPaysAThousandPlusTheirCount) {
    NpcCustomer& npc = Copy(true);
    std::set<size_t> counts;
    for (int i = 0; i < 300; ++i) {
        npc.GenerateRandomOrder();
        const size_t count = npc.listColorEs.size();
        ASSERT_GE(count, 1u);
        ASSERT_LE(count, 5u);
        counts.insert(count);
        // A set drops duplicates, so equal sizes prove that the colours differ.
        EXPECT_EQ(std::set<ItemColor>(npc.listColorEs.begin(), npc.listColorEs.end()).size(), count)
            << "no colour twice";
        EXPECT_EQ(npc.npcPayment, 1000 + static_cast<int>(count));
        // Layers are picked by count, not stacked: an order of three shows listLayer[2] alone,
        // with the payment at 1003.
        for (size_t k = 0; k < npc.canvasNpc->listLayer.size(); ++k)
            EXPECT_EQ(npc.canvasNpc->listLayer[k]->gameObject().activeSelf(), k == count - 1);
    }
    EXPECT_EQ(counts.size(), 5u) << "every length comes up";
}

TEST_F(NpcCustomerTest, TheOrderIsTheFrontOfAFrontToBackShuffle) {
    NpcCustomer& npc = Copy(false);
    // Three colours; the shuffle swaps position 0 with 4, 1 with 4, 2 with 4, then keeps the rest.
    Random().Script({3, 4, 4, 4, 3, 4, 5});
    npc.SetUp(true);
    // Numbering the colours 0 to 5, the swaps give 4 1 2 3 0 5, then 4 0 2 3 1 5, then 4 0 1 3 2
    // 5. The last three picks swap a position with itself, and the order keeps the first three
    // entries: 4, 0, 1.
    EXPECT_EQ(npc.listColorEs, (Colors{ItemColor::Ungu, ItemColor::Merah, ItemColor::Hijau}));
    EXPECT_EQ(npc.npcPayment, 1003);
    EXPECT_EQ(npc.npcState, NpcState::Order);
    EXPECT_FALSE(Random().HasScript()) << "one count and six shuffle draws";
    EXPECT_FALSE(BubbleShown(npc)) << "the bubble waits for the arrival";
}

// The order is matched by position from its first colour, and only as far as the order goes. Extra
// colours behind it do no harm, while a swapped or missing one fails.
TEST_F(NpcCustomerTest, ServingComparesTheOrderColourByColour) {
    struct Case {
        const char* name;
        Colors es;
        bool correct;
    };
    const Case cases[] = {
        {"the same colours", {ItemColor::Biru, ItemColor::Pink}, true},
        {"an extra colour on top", {ItemColor::Biru, ItemColor::Pink, ItemColor::Merah}, true},
        {"the colours swapped", {ItemColor::Pink, ItemColor::Biru}, false},
        {"the second colour missing", {ItemColor::Biru}, false},
        {"an empty es gabus", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NpcCustomer& npc = Copy(true, kSlots[0]);
        engine::Transform* slot = queue->GetQueuePosition(npc);
        ASSERT_NE(slot, nullptr);
        // Order and payment are written by hand instead of drawn, so the two must be kept in step:
        // two colours, 1002.
        npc.listColorEs = {ItemColor::Biru, ItemColor::Pink};
        npc.npcPayment = 1002;
        // This customer has not walked to its slot, so the bubble is switched on here; otherwise
        // its hiding by the serving could not be seen.
        npc.canvasNpc->gameObject().SetActive(true);
        // Money adds up over the cases, so each one compares with the amount it started from.
        const int32_t before = game->playerMoney;
        // Without clearing, a message logged by an earlier case could satisfy this one's check.
        log.Clear();

        EsGabusObject& es = Es(c.es);
        npc.ServeCustomer(es);

        EXPECT_TRUE(log.Has(LogLevel::Info, c.correct ? "Pesenan True" : "Pesenan False"));
        EXPECT_EQ(game->playerMoney, before + (c.correct ? 1002 : 0));
        EXPECT_EQ(es.listColor, c.es) << "the es gabus is left as it is";
        EXPECT_EQ(npc.npcState, NpcState::Quit);
        EXPECT_FALSE(BubbleShown(npc));
        EXPECT_TRUE(npc.isWalking);
        EXPECT_EQ(npc.moveTarget(), kEnd);
        EXPECT_FALSE(queue->IsFull());
        // Makes sure that the next case books from a queue no longer holding this customer.
        // Quitting without a slot changes nothing.
        queue->NpcQuit(npc);
    }
}

// Being a passer-by empties the order but leaves the payment alone. An empty order matches
// whatever is handed over, so what gets paid depends on the customer's past.
TEST_F(NpcCustomerTest, APasserByIsPaidThePaymentItStillHolds) {
    NpcCustomer& fresh = Copy(true);
    fresh.SetUp(false);
    EXPECT_EQ(fresh.npcState, NpcState::Quit);
    EXPECT_TRUE(fresh.listColorEs.empty());
    fresh.ServeCustomer(Es({}));
    EXPECT_TRUE(log.Has(LogLevel::Info, "Pesenan True")) << "no order: anything is right";
    EXPECT_EQ(game->playerMoney, 0) << "a customer that never ordered pays 0";

    // One that ordered before keeps its payment through the pool and comes back as a
    // passer-by when every slot is taken.
    NpcCustomer& regular = Copy(false);
    // Four colours with picks that swap each position with itself: the order is the first four
    // colours and the payment 1004.
    Random().Script({4, 0, 1, 2, 3, 4, 5});
    regular.SetUp(true);
    ASSERT_EQ(regular.npcPayment, 1004);
    spawner->ReturnNpcToPool(regular);
    EXPECT_TRUE(regular.listColorEs.empty());
    // A queue without slots counts as full, so the next spawn has to pass by.
    queue->listQueueNpc.clear();
    // 0.9 asks for a woman, and the female pool holds the customer just returned. No order draws
    // are scripted because a passer-by makes none.
    Random().Script(SpawnDraws(0.9));
    game->PlayGame();
    ASSERT_TRUE(regular.gameObject().activeSelf());
    ASSERT_EQ(regular.npcState, NpcState::Quit);
    regular.ServeCustomer(Es({ItemColor::Kuning}));
    EXPECT_EQ(game->playerMoney, 1004);
}

// Serving does not empty the order or the payment, so a second serving is judged and paid like the
// first: twice 1001 gives 2002.
TEST_F(NpcCustomerTest, ServingTheSameCustomerTwicePaysTwiceAndSendsItOutTwice) {
    NpcCustomer& npc = Arrived(kSlots[0]);
    npc.listColorEs = {ItemColor::Merah};
    npc.npcPayment = 1001;
    npc.ServeCustomer(Es({ItemColor::Merah}));
    // Half a second on the way out, far too short for the more than eight units to the end point,
    // so the second serving meets a walking customer.
    Frames(30);
    ASSERT_TRUE(npc.isWalking);
    npc.ServeCustomer(Es({ItemColor::Merah, ItemColor::Hijau}));
    EXPECT_EQ(game->playerMoney, 2002);
    EXPECT_EQ(npc.moveTarget(), kEnd);
    EXPECT_TRUE(npc.isWalking);
}

// Arrival needs a remaining distance strictly below 0.5, judged only once the path is ready.
TEST_F(NpcCustomerTest, ARemainingDistanceOfExactlyHalfAUnitHasNotArrived) {
    // With game time stopped the agent plans its path but does not move, so the remaining
    // distance stays what the target's offset makes it.
    engine::Time::setTimeScale(0);
    // Standing at the origin makes the target's z the whole distance. 0.5 has an exact float
    // value, so the equality check below is sound.
    NpcCustomer& npc = Copy(true, {0, 0, 0});
    npc.SetUp(true);
    npc.SetMoveTarget({0, 0, 0.5f});
    Frames(3);
    ASSERT_FALSE(npc.agent->pathPending());
    ASSERT_EQ(npc.agent->remainingDistance(), 0.5f);
    EXPECT_TRUE(npc.isWalking);
    EXPECT_FALSE(BubbleShown(npc));

    npc.SetMoveTarget({0, 0, 0.49f});
    // Two single frames, because the new path is still pending in the first and is judged in the
    // second.
    Frames(1);
    EXPECT_TRUE(npc.isWalking) << "nothing is judged while the path is pending";
    Frames(1);
    EXPECT_FALSE(npc.isWalking);
    EXPECT_TRUE(npc.agent->isStopped());
    EXPECT_TRUE(BubbleShown(npc));
    EXPECT_TRUE(npc.isFacingPlayer);

    // The arrival is handled once per walk: hidden again, the bubble stays hidden.
    npc.canvasNpc->gameObject().SetActive(false);
    Frames(5);
    EXPECT_FALSE(BubbleShown(npc));
}

TEST_F(NpcCustomerTest, ACustomerWalksInThroughTheDoorAndWaitsAtItsSlotFacingThePlayer) {
    NpcCustomer& npc = Copy(true, kStart);
    queue->GetQueuePosition(npc);
    npc.SetUp(true);
    npc.SetMoveTarget(kSlots[0]);
    // One second into a walk of about 8.2 units from the start point to the slot, so it must still
    // be under way.
    Frames(60);
    EXPECT_TRUE(npc.isWalking);
    EXPECT_FALSE(BubbleShown(npc)) << "hidden on the way in";
    ASSERT_TRUE(RunUntil([&] { return !npc.isWalking; }, 15));
    EXPECT_LT(HorizontalDistance(npc.transform().position(), kSlots[0]), 0.5f);
    EXPECT_TRUE(BubbleShown(npc));
    // Walking ends first and the turn follows over later frames, so the two flags are waited for
    // separately.
    EXPECT_TRUE(RunUntil([&] { return !npc.isFacingPlayer; }, 2));
    EXPECT_LT(AngleToPlayer(npc), 1.0f);
    EXPECT_EQ(npc.npcState, NpcState::Order);
    EXPECT_TRUE(npc.gameObject().activeSelf());
}

TEST_F(NpcCustomerTest, ALeavingCustomerGoesToItsPoolInTheFrameItArrives) {
    // About 0.58 units from the end point, just outside the arrival distance of 0.5, which keeps
    // the walk short but real.
    NpcCustomer& npc = Copy(false, {-2.5f, 0, 7.2f});
    npc.SetUp(false);
    npc.SetMoveTarget(kEnd);
    // RunUntil tests the condition before stepping on, so no further frame runs between the end of
    // the walk and the checks below.
    ASSERT_TRUE(RunUntil([&] { return !npc.isWalking; }, 5));
    EXPECT_FALSE(npc.gameObject().activeSelf()) << "put away in the same frame";
    EXPECT_EQ(npc.npcState, NpcState::Order);

    // Back in the female pool: the next female spawn is this customer again.
    queue->listQueueNpc.clear();
    // 0.5 is the lowest value that gives a woman, matching the template copied here.
    Random().Script(SpawnDraws(0.5));
    game->PlayGame();
    EXPECT_TRUE(npc.gameObject().activeSelf());
    EXPECT_LT(HorizontalDistance(npc.transform().position(), kStart), 1e-4f);
}

TEST_F(NpcCustomerTest, TheTurnEndsWithinOneDegreeOfThePlayer) {
    NpcCustomer& npc = Arrived(kSlots[0]);
    ASSERT_TRUE(npc.isFacingPlayer);
    float previous = AngleToPlayer(npc);
    ASSERT_GT(previous, 90.0f) << "it came in facing the counter's far side";
    int frames = 0;
    // The cap of 300 frames ends the loop if the flag never drops; the check after the loop then
    // fails.
    while (npc.isFacingPlayer && frames < 300) {
        Frames(1);
        ++frames;
        const float now = AngleToPlayer(npc);
        // The small allowance is for float rounding, as the angle must otherwise shrink from frame
        // to frame.
        EXPECT_LT(now, previous + 1e-3f);
        // Checks both directions in each frame: still turning at 1 degree or more, finished below
        // it.
        EXPECT_EQ(npc.isFacingPlayer, now >= 1.0f)
            << "the turn ends in the first frame within 1 degree, at " << now;
        previous = now;
    }
    EXPECT_FALSE(npc.isFacingPlayer);
    EXPECT_LT(previous, 1.0f);
    EXPECT_GT(frames, 5) << "a turn at 8 per second takes a while at 60 frames per second";

    // Over: the player stepping aside turns it no more, until its next arrival at a slot.
    const Quaternion settled = npc.transform().rotation();
    // From the first slot this sideways step shifts the player's direction by roughly 43 degrees,
    // so a customer still following would visibly turn.
    Player().setPosition(kPlayer + Vector3{1.5f, 0, 0});
    Frames(30);
    EXPECT_EQ(npc.transform().rotation(), settled);
}

TEST_F(NpcCustomerTest, AFrameOfAnEighthOfASecondTurnsAllTheWay) {
    NpcCustomer& npc = Arrived(kSlots[1]);
    npc.transform().setRotation(Quaternion::identity());
    // Raising the flag by hand starts the turn again without another walk.
    npc.isFacingPlayer = true;
    // At a rate of 8 per second, 0.125 seconds gives 8 x 0.125 = 1, the whole remaining turn in
    // one frame.
    Frames(1, 0.125);
    EXPECT_LT(AngleToPlayer(npc), 0.01f);
    EXPECT_FALSE(npc.isFacingPlayer);
}

TEST_F(NpcCustomerTest, WithThePlayerStraightAboveTheCustomerDoesNotTurn) {
    NpcCustomer& npc = Arrived(kSlots[0]);
    npc.transform().setRotation(Quaternion::identity());
    npc.isFacingPlayer = true;
    // With only a height difference the horizontal direction has no length, so there is no heading
    // to turn to. The rotation stays and the flag stays up, leaving the turn pending.
    Player().setPosition(npc.transform().position() + Vector3{0, 3, 0});
    Frames(30);
    EXPECT_EQ(npc.transform().rotation(), Quaternion::identity());
    EXPECT_TRUE(npc.isFacingPlayer);
}

TEST_F(NpcCustomerTest, StoppedGameTimeFreezesWalkingTurningAndTheWalkPose) {
    NpcCustomer& walker = Copy(true, kStart);
    walker.SetUp(false);
    walker.SetMoveTarget(kEnd);
    NpcCustomer& turner = Arrived(kSlots[0]);
    turner.transform().setRotation(Quaternion::identity());
    turner.isFacingPlayer = true;
    // Long enough to get both moving, short enough that neither the walk nor the turn is over; the
    // two assertions below confirm it.
    Frames(20);
    ASSERT_TRUE(walker.isWalking);
    ASSERT_TRUE(turner.isFacingPlayer);

    engine::Time::setTimeScale(0);
    // The values are sampled after a frame with time already stopped, so they are the frozen state
    // and not that of the last running frame.
    Frames(1);
    const Vector3 at = walker.transform().position();
    const Quaternion facing = turner.transform().rotation();
    const float poseTime = Anim(walker).stateTime();
    engine::Transform* leg = walker.transform().Find("Model")->Find("LegL");
    const Quaternion stride = leg->localRotation();
    Frames(120);
    EXPECT_EQ(walker.transform().position(), at);
    EXPECT_EQ(turner.transform().rotation(), facing);
    EXPECT_EQ(Anim(walker).stateTime(), poseTime);
    EXPECT_EQ(leg->localRotation(), stride);
    EXPECT_TRUE(walker.isWalking);
    EXPECT_TRUE(turner.isFacingPlayer);

    engine::Time::setTimeScale(1);
    // Movement resuming shows that walk and turn were held, not ended, by the stopped time.
    Frames(10);
    EXPECT_NE(walker.transform().position(), at);
    EXPECT_NE(turner.transform().rotation(), facing);
}

TEST_F(NpcCustomerTest, WalkingAndStandingDriveTheAnimator) {
    NpcCustomer& npc = Copy(true, kStart);
    engine::Animator& anim = Anim(npc);
    npc.SetUp(true);
    npc.SetMoveTarget(kSlots[0]);
    // The parameters are set inside SetMoveTarget itself, before any frame runs; the state changes
    // only with the next frame.
    EXPECT_TRUE(anim.GetTrigger("TriggerWalking"));
    EXPECT_TRUE(anim.GetBool("IsWalk"));
    EXPECT_FALSE(anim.GetBool("IsIdle"));
    Frames(1);
    EXPECT_EQ(anim.currentState(), "Walk");
    EXPECT_FALSE(anim.GetTrigger("TriggerWalking")) << "taken by the transition";

    // The walk swings the legs in opposition.
    engine::Transform* model = npc.transform().Find("Model");
    Frames(8);
    // Rotating the downward axis by the leg's rotation gives the way the leg points.
    const Vector3 leftKnee = model->Find("LegL")->rotation() * Vector3{0, -1, 0};
    const Vector3 rightKnee = model->Find("LegR")->rotation() * Vector3{0, -1, 0};
    const Vector3 forward = npc.transform().forward();
    // Opposite signs along the walking direction make the product negative: one leg is in front
    // while the other is behind.
    EXPECT_LT(Vector3::Dot(leftKnee, forward) * Vector3::Dot(rightKnee, forward), 0.0f);

    // A second walk while walking (a customer served on its way in) leaves no stale trigger.
    npc.SetMoveTarget(npc.transform().position());
    ASSERT_TRUE(RunUntil([&] { return !npc.isWalking; }, 2));
    EXPECT_FALSE(anim.GetBool("IsWalk"));
    EXPECT_TRUE(anim.GetBool("IsIdle"));
    EXPECT_EQ(anim.currentState(), "Idle");
    // A leftover trigger would pull the animator back into Walk in one of these frames.
    for (int i = 0; i < 10; ++i) {
        Frames(1);
        EXPECT_EQ(anim.currentState(), "Idle") << "frame " << i << " after the arrival";
    }
    EXPECT_EQ(model->Find("LegL")->localRotation(), Quaternion::identity());
    EXPECT_FALSE(log.Contains(LogLevel::Warning, "Animator")) << LogText();
}

// Reset leaves two things as they were: the facing flag, still up from the arrival, and the
// payment, which a later passer-by can still be paid.
TEST_F(NpcCustomerTest, ResetClearsTheCustomerForReuseButKeepsItsFacingAndPayment) {
    NpcCustomer& npc = Arrived(kSlots[0]);
    ASSERT_TRUE(npc.isFacingPlayer);
    const int32_t payment = npc.npcPayment;
    std::vector<ItemColor>* orderList = &npc.listColorEs;
    npc.npcState = NpcState::Quit;
    // Gives the agent a live path and the customer a walk in progress, so that the reset has
    // something to clear.
    npc.SetMoveTarget(kEnd);

    npc.ResetNpc();

    EXPECT_TRUE(npc.listColorEs.empty());
    EXPECT_EQ(&npc.listColorEs, orderList);
    EXPECT_FALSE(BubbleShown(npc));
    EXPECT_FALSE(npc.isWalking);
    EXPECT_EQ(npc.npcState, NpcState::Order);
    EXPECT_FALSE(npc.gameObject().activeSelf());
    EXPECT_TRUE(npc.isFacingPlayer);
    EXPECT_EQ(npc.npcPayment, payment);
    EXPECT_FALSE(npc.agent->hasPath());
    // The path is gone but the agent is not left stopped, unlike after an arrival.
    EXPECT_FALSE(npc.agent->isStopped());
}

TEST_F(NpcCustomerTest, TheCharacterIsNamedForTheCrosshairAndLogsAnInteraction) {
    NpcCustomer& npc = Copy(true);
    // Calls go through the interface, so the test covers what other code sees of a customer,
    // including a name changed later.
    IInteractableNPC& character = npc;
    EXPECT_EQ(character.GetName(), "Pelanggan");
    npc.SetName("Pak Budi");
    EXPECT_EQ(character.GetName(), "Pak Budi");
    character.Interact();
    EXPECT_TRUE(log.Has(LogLevel::Info, "Pak Budi diinteraksi"));
}

}  // namespace
