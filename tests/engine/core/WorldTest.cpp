// The world as a whole: which world the static accessors reach, services, pollers, and the
// quit notification saving the preferences.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/platform/Application.hpp"
#include "engine/time/Time.hpp"

namespace {

using engine::World;
using engine::WorldConfig;
using engine_testing::EngineTestWorld;
using engine_testing::ScratchDirectory;

using WorldTest = EngineTestWorld;

TEST_F(WorldTest, TheCurrentWorldIsTheNewestThatStillLives) {
    EXPECT_EQ(&World::Current(), &world);
    ScratchDirectory otherDir;
    {
        World inner(WorldConfig{.dataDirectory = otherDir.Path()});
        EXPECT_EQ(&World::Current(), &inner);
        // Steps the inner world only; the static Time must report that world's delta while it is
        // the current one.
        inner.Step(0.25);
        EXPECT_FLOAT_EQ(engine::Time::deltaTime(), 0.25f);
    }
    EXPECT_EQ(World::CurrentOrNull(), &world);
}

TEST_F(WorldTest, ReplacingAWorldLeavesNoStaleCurrent) {
    // A fresh world made before the old one goes (a restart through a unique_ptr), and worlds
    // destroyed out of the order they were made in.
    ScratchDirectory otherDir;
    auto restarted = std::make_unique<World>(WorldConfig{.dataDirectory = otherDir.Path()});
    World* firstRun = restarted.get();
    // The new world is constructed before the assignment destroys the old one. The old world's
    // destructor therefore runs when it is no longer current and must leave the newer one in
    // place.
    restarted = std::make_unique<World>(WorldConfig{.dataDirectory = otherDir.Path()});
    EXPECT_NE(restarted.get(), firstRun);
    EXPECT_EQ(World::CurrentOrNull(), restarted.get());
    restarted.reset();
    EXPECT_EQ(World::CurrentOrNull(), &world);

    auto a = std::make_unique<World>(WorldConfig{.dataDirectory = otherDir.Path()});
    auto b = std::make_unique<World>(WorldConfig{.dataDirectory = otherDir.Path()});
    // The older world goes first. Once b is gone too, the current world must be the fixture's and
    // not the already destroyed a.
    a.reset();
    EXPECT_EQ(World::CurrentOrNull(), b.get());
    b.reset();
    EXPECT_EQ(World::CurrentOrNull(), &world);
}

// A minimal service whose value tells one instance from another.
class Counter : public engine::WorldService {
public:
    explicit Counter(int start) : value(start) {}
    int value;
};

TEST_F(WorldTest, OneServicePerKind) {
    EXPECT_EQ(world.GetService<Counter>(), nullptr);
    world.SetService(std::make_unique<Counter>(1));
    // A second service of the same type replaces the first, and the returned reference is to the
    // instance that lookups find from now on.
    Counter& second = world.SetService(std::make_unique<Counter>(2));
    Counter* found = world.GetService<Counter>();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, &second);
    EXPECT_EQ(found->value, 2);
}

TEST_F(WorldTest, PollersRunEveryFrameUntilRemovedEvenByThemselves) {
    std::vector<int> calls;
    // Declared before the poller because the lambda reads the id when it runs, after AddPoller has
    // returned it.
    int selfRemoving = 0;
    int plain = world.AddPoller(engine::FramePhase::Services, [&] { calls.push_back(1); });
    selfRemoving = world.AddPoller(engine::FramePhase::Services, [&] {
        calls.push_back(2);
        world.RemovePoller(selfRemoving);
    });
    world.Step();
    world.Step();
    world.RemovePoller(plain);
    world.Step();
    // The first frame adds 1 and 2, the second only 1 since the other poller removed itself, and
    // the third nothing.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 1}));
}

TEST_F(WorldTest, QuitSavesThePreferences) {
    engine::PlayerPrefs::SetString("PlayerName", "Sari");
    world.NotifyQuit();
    EXPECT_TRUE(std::filesystem::exists(dataDir.Path() / "prefs.json"));
    ScratchDirectory unused;
    // A second world on the same data directory becomes the current one, so the name has to come
    // back through it.
    World next(WorldConfig{.dataDirectory = dataDir.Path()});
    EXPECT_EQ(engine::PlayerPrefs::GetString("PlayerName"), "Sari");
}

}  // namespace
