// The customer spawner of the shop: when customers come, which gender, where they come from,
// the queue decision, and the pools they return to.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/time/Time.hpp"
#include "game/customers/CanvasNpc.hpp"
#include "game/customers/CustomerTestWorld.hpp"

namespace {

using customers_testing::kEnd;
using customers_testing::kStart;
using engine::Vector3;

// Records where its object stands each time it is activated.
class ActivationProbe final : public engine::Component {
public:
    // Runs at each activation, including the one when the probe is added to an active object, so
    // the first entry is not yet a spawn.
    void OnEnable() override { positions.push_back(transform().position()); }
    std::vector<Vector3> positions;
};

// Starts spawning with PlayGame and watches the copies that appear in the world. Timing is checked
// in frames of a sixtieth of a second, set just below or above the scripted wait.
class NpcManagerTest : public customers_testing::CustomerTestWorld {
protected:
    void TearDown() override { engine::Time::setTimeScale(1); }

    // The copies of the templates, in creation order.
    std::vector<NpcCustomer*> All() const {
        // Scans the root objects and keeps those with the copy suffix in their name, which leaves
        // out the scene's templates and the queue holders. Callers rely on the order: the last
        // entry is the newest copy.
        std::vector<NpcCustomer*> out;
        for (engine::GameObject* root : world.RootObjects())
            if (auto* npc = root->GetComponent<NpcCustomer>(); npc && root->name.ends_with("(Clone)"))
                out.push_back(npc);
        return out;
    }
    // Customers waiting in a pool are inactive, so this gives those now in the shop, in the same
    // order as All.
    std::vector<NpcCustomer*> Active() const {
        std::vector<NpcCustomer*> out;
        for (NpcCustomer* npc : All())
            if (npc->gameObject().activeSelf()) out.push_back(npc);
        return out;
    }
    int Copies() const { return static_cast<int>(All().size()); }
    // Every slot held by someone who never comes, so that spawns pass by.
    void FillQueue() {
        // Each holder takes the next free slot. Its name lacks the copy suffix, so it does not
        // count among the copies.
        for (size_t i = 0; i < queue->listQueueNpc.size(); ++i)
            queue->GetQueuePosition(world.CreateObject("Holder").AddComponent<NpcCustomer>());
        ASSERT_TRUE(queue->IsFull());
    }
};

TEST_F(NpcManagerTest, TheFirstCustomerComesWithinTheCallAndTheNextAfterTheDrawnWait) {
    // 0.2 gives a man; one colour with picks that change nothing gives the first colour. With the
    // wait that makes 9 + 7 + 1 = 17 draws.
    Random().Script(SpawnDraws(0.2, {1, 0, 1, 2, 3, 4, 5}, /*wait=*/2.0));
    game->PlayGame();
    ASSERT_EQ(Active().size(), 1u);
    NpcCustomer& first = *Active()[0];
    EXPECT_EQ(first.gender, NpcGender::Man);
    EXPECT_EQ(first.gameObject().name, "NpcCustomerMale(Clone)");
    EXPECT_EQ(first.npcState, NpcState::Order);
    EXPECT_EQ(first.listColorEs, std::vector<ItemColor>{ItemColor::Merah});
    EXPECT_EQ(first.moveTarget(), queue->listQueueNpc[0].queuePos->position()) << "the first slot";
    EXPECT_EQ(queue->listQueueNpc[0].npcCust.get(), &first);
    EXPECT_TRUE(first.isWalking);
    EXPECT_FALSE(Random().HasScript()) << "the wait is drawn after the spawn's own draws";

    // A second routine would spawn within this call, and the count below would be 2 instead of 1.
    game->PlayGame();  // spawning runs already
    Frames(117);       // 1.95 s
    EXPECT_EQ(Copies(), 1);
    // 121 frames in all, about 2.02 seconds, just past the wait of 2.
    Frames(4);
    EXPECT_EQ(Copies(), 2);
}

TEST_F(NpcManagerTest, AValueOfOneHalfOrMoreGivesAFemaleCustomer) {
    FillQueue();
    // The middle pair brackets the boundary and the outer pair covers the ends of the range.
    const double values[] = {0.0, 0.4999, 0.5, 1.0};
    const NpcGender expected[] = {NpcGender::Man, NpcGender::Man, NpcGender::Woman, NpcGender::Woman};
    std::vector<double> draws;
    for (double v : values) {
        // With the queue full no order is drawn, so a spawn takes exactly ten values. One too many
        // or too few would shift the gender of the spawns after it.
        auto one = SpawnDraws(v, {}, /*wait=*/1.0);
        draws.insert(draws.end(), one.begin(), one.end());
    }
    Random().Script(draws);
    game->PlayGame();
    for (size_t i = 0; i < std::size(values); ++i) {
        SCOPED_TRACE("value " + std::to_string(values[i]));
        std::vector<NpcCustomer*> active = Active();
        ASSERT_EQ(active.size(), i + 1);
        EXPECT_EQ(active.back()->gender, expected[i]);
        EXPECT_EQ(active.back()->gameObject().name,
                  expected[i] == NpcGender::Man ? "NpcCustomerMale(Clone)" : "NpcCustomerFemale(Clone)");
        // 61 frames are just over the one second of wait, so exactly one more customer has come by
        // the next round.
        Frames(61);
    }
}

TEST_F(NpcManagerTest, PoolsHandOutTheLongestWaitingCustomerOfTheWantedGender) {
    // Without slots the spawns all pass by, which keeps order draws out of the script.
    queue->listQueueNpc.clear();
    NpcCustomer& man1 = Copy(true);
    NpcCustomer& woman = Copy(false);
    NpcCustomer& man2 = Copy(true);
    // A customer's pool follows its own gender, not the template it came from.
    NpcCustomer& relabelled = Copy(true);
    relabelled.gender = NpcGender::Woman;
    for (NpcCustomer* npc : {&man1, &woman, &man2, &relabelled}) {
        // Parks the customer away from the start point, so the probe would show it if it were
        // activated before being moved.
        npc->transform().setPosition({-1, 0, 2});
        npc->gameObject().AddComponent<ActivationProbe>();
        spawner->ReturnNpcToPool(*npc);
        EXPECT_FALSE(npc->gameObject().activeSelf());
    }
    const int copies = Copies();

    std::vector<double> draws;
    // In turn these ask for man1, woman, man2, relabelled, then a man and a woman when both pools
    // are empty.
    for (double gender : {0.1, 0.7, 0.3, 0.8, 0.2, 0.6}) {
        // Far enough apart not to meet at the start point, and all out before the first is back.
        auto one = SpawnDraws(gender, {}, 0.6);
        draws.insert(draws.end(), one.begin(), one.end());
    }
    Random().Script(draws);
    game->PlayGame();
    EXPECT_TRUE(man1.gameObject().activeSelf()) << "first in, first out";
    EXPECT_FALSE(man2.gameObject().activeSelf());
    // 37 frames are about 0.62 seconds, just over the wait of 0.6, so each such step brings one
    // spawn.
    Frames(37);
    EXPECT_TRUE(woman.gameObject().activeSelf());
    Frames(37);
    EXPECT_TRUE(man2.gameObject().activeSelf());
    Frames(37);
    EXPECT_TRUE(relabelled.gameObject().activeSelf());
    EXPECT_EQ(Copies(), copies);
    Frames(37);
    EXPECT_EQ(Copies(), copies + 1) << "an empty male pool makes a new copy";
    EXPECT_EQ(All().back()->gender, NpcGender::Man);
    Frames(37);
    EXPECT_EQ(Copies(), copies + 2) << "an empty female pool makes a new copy; no man stands in";
    EXPECT_EQ(All().back()->gender, NpcGender::Woman);

    for (NpcCustomer* npc : {&man1, &woman, &man2, &relabelled}) {
        const auto& seen = npc->gameObject().GetComponent<ActivationProbe>()->positions;
        // One entry from adding the probe to the active customer and one from its spawn; a third
        // would mean it was activated twice.
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_LT(HorizontalDistance(seen.back(), kStart), 1e-4f)
            << "moved to the start point before it shows";
    }
}

TEST_F(NpcManagerTest, WithEverySlotTakenASpawnWalksPastToTheEndAndReturnsToItsPool) {
    FillQueue();
    // The wait of 5 seconds keeps a second customer away while the first walks out, so it must be
    // back in its pool within the 4.9 seconds allowed below.
    Random().Script(SpawnDraws(0.1, {}, 5));
    game->PlayGame();
    ASSERT_EQ(Active().size(), 1u);
    NpcCustomer& npc = *Active()[0];
    EXPECT_EQ(npc.npcState, NpcState::Quit);
    EXPECT_TRUE(npc.listColorEs.empty());
    EXPECT_EQ(npc.moveTarget(), kEnd);
    ASSERT_TRUE(RunUntil([&] { return !npc.gameObject().activeSelf(); }, 4.9));
    EXPECT_LT(HorizontalDistance(npc.transform().position(), kEnd), 0.5f);
    EXPECT_FALSE(npc.canvasNpc->gameObject().activeSelf()) << "a passer-by never shows a bubble";

    // The first script is used up, so these values serve the next spawn: again a man, now found in
    // the pool.
    Random().Script(SpawnDraws(0.1, {}, 3));
    RunUntil([&] { return npc.gameObject().activeSelf(); }, 3);
    EXPECT_TRUE(npc.gameObject().activeSelf()) << "the same customer comes round again";
    EXPECT_EQ(Copies(), 1);
}

TEST_F(NpcManagerTest, WithoutQueueSlotsEverySpawnPassesBy) {
    queue->listQueueNpc.clear();
    game->PlayGame();
    int spawned = 0;
    // Eight seconds with unscripted draws, so genders and waits vary while the checks hold for
    // each active customer.
    for (int frame = 0; frame < 60 * 8; ++frame) {
        const size_t before = Active().size();
        Frames(1);
        for (NpcCustomer* npc : Active()) {
            ASSERT_EQ(npc->npcState, NpcState::Quit);
            ASSERT_EQ(npc->moveTarget(), kEnd);
            ASSERT_TRUE(npc->listColorEs.empty());
        }
        // Compares the count around a single frame. A spawn in the same frame as a departure goes
        // uncounted, as does the first one made by PlayGame, so the total is a lower bound.
        spawned += Active().size() > before ? 1 : 0;
    }
    EXPECT_GE(spawned, 2) << "spawning goes on";
}

TEST_F(NpcManagerTest, NoCustomerComesWhileGameTimeStandsStill) {
    engine::Time::setTimeScale(0);
    game->PlayGame();
    EXPECT_EQ(Copies(), 1) << "the first still comes within the call";
    Frames(60 * 10);
    EXPECT_EQ(Copies(), 1);
    engine::Time::setTimeScale(1);
    // 181 frames, just over three seconds; the wait here is unscripted, so this has to cover
    // whatever was drawn.
    Frames(60 * 3 + 1);
    EXPECT_EQ(Copies(), 2);
}

TEST_F(NpcManagerTest, ASpawnThatMeetsAMissingTemplateEndsSpawning) {
    spawner->prefabNpcMale = {};
    // A single value is enough: it picks the male template, and the spawn ends there.
    Random().Script({0.2});
    game->PlayGame();
    EXPECT_EQ(Copies(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Routine: stopped by an exception")) << LogText();
    Frames(60 * 10);
    EXPECT_EQ(Copies(), 0) << "no further customer";
    // Spawning still counts as started although its routine has ended, so calling again does not
    // revive it.
    game->PlayGame();
    EXPECT_EQ(Copies(), 0) << "nor a second routine";
}

}  // namespace
