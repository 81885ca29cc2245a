// Customer costs, headless, in the real shop scene on a stepped clock of 1/60 s:
//  - BM_ShopNavMeshBuild: building the shop's nav mesh (room, pavement, counter, side table) with
//    the scene's own settings. Goal: at most 50 ms.
//  - BM_CustomerFrame/N: one whole frame (World::Step) of the shop with N active customers made
//    from the scene's templates, dressed by the scene's appearance randomiser, each with an order:
//    they walk on the nav mesh (with the walk pose), stand a moment on arrival (bubble shown,
//    turning to the player, idle pose), then walk on to another random point at most 8 units
//    away. The shop cannot hold a thousand people, so they walk on a plaza beside it, sized for
//    one customer per 10 square units (at least 20 x 20), so that the crowd is as dense and the
//    walks are as long for every N: only the number of customers grows. N = 0 is the
//    scene alone. "us_per_frame" is the frame in microseconds. Goal: at most 1 ms at 100,
//    growing linearly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchWorld.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/physics/Physics.hpp"
#include "game/core/GameManager.hpp"
#include "game/customers/NpcCustomer.hpp"
#include "game/customers/NpcManager.hpp"
#include "game/customers/SkinNpcManager.hpp"
#include "game/online/LeaderboardService.hpp"
#include "game/scene/ShopCustomers.hpp"
#include "game/scene/ShopScene.hpp"

namespace {

using engine::Vector3;

// The shop scene in a bench world, with the services the scene expects, kept shut.
void BuildShop(engine::World& world) {
    engine::AudioSystem::Install(world, std::make_unique<engine::NullAudioBackend>(world.time()));
    LeaderboardService::Install(world, leaderboard::MakeLocalClient(world.config().dataDirectory),
                                leaderboard::DefaultBoards());
    world.LoadScene([](engine::World& w) { ShopScene::Build(w); });
    world.Step();
}

void BM_ShopNavMeshBuild(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    BenchWorld bench("bench-customers");
    engine::World& world = bench.world();
    BuildShop(world);
    engine::NavMeshWorld& nav = engine::NavMeshWorld::Of(world);
    for (auto _ : state)
        if (!nav.Build(ShopNavMeshSettings())) state.SkipWithError("the shop's nav mesh did not build");
    std::vector<Vector3> corners;
    if (!nav.FindPath({2, 0, 7}, {0, 0, -1}, corners)) state.SkipWithError("no way in from the start point");
}
BENCHMARK(BM_ShopNavMeshBuild)->Unit(benchmark::kMillisecond);

constexpr float kSquarePerCustomer = 10;
// How far one errand goes at most, across and along.
constexpr float kErrandReach = 8;
// The plaza lies beside the shop, x from kPlazaEdge on, centred on z = 0.
constexpr float kPlazaEdge = 20;

// Sends every customer on to a random point of the plaza a while after each of its arrivals.
// One driver for the crowd, as the game's spawner is one: an extra component per customer
// would put a cost into every frame that the game does not have.
class Errands final : public engine::Component {
public:
    void Update() override {
        const float dt = engine::Time::deltaTime();
        for (Walker& w : walkers) {
            if (w.customer->isWalking) continue;
            if ((w.pause -= dt) > 0) continue;
            w.pause = std::uniform_real_distribution<float>(0.5f, 2.0f)(*rng);
            w.customer->SetMoveTarget(Near(*rng, half, w.customer->transform().position()));
        }
    }
    // A random point of a plaza `half` wide on each side of its middle.
    static Vector3 Point(std::mt19937& rng, float half) {
        std::uniform_real_distribution<float> along(-half + 1, half - 1);
        return {kPlazaEdge + half + along(rng), 0, along(rng)};
    }
    // A random point of the plaza within kErrandReach of `from`, across and along. A step that
    // would leave the plaza is taken the other way instead of being cut short at the edge, so
    // that errands are as long on a small plaza as on a large one.
    static Vector3 Near(std::mt19937& rng, float half, const Vector3& from) {
        std::uniform_real_distribution<float> step(-kErrandReach, kErrandReach);
        const float middle = kPlazaEdge + half;
        auto along = [&](float at, float low, float high) {
            const float d = step(rng);
            const float there = at + d;
            return there < low || there > high ? std::clamp(at - d, low, high) : there;
        };
        return {along(from.x, middle - half + 1, middle + half - 1), 0, along(from.z, -half + 1, half - 1)};
    }
    struct Walker {
        NpcCustomer* customer = nullptr;
        float pause = 0;
    };
    std::vector<Walker> walkers;
    std::mt19937* rng = nullptr;
    float half = 10;
};

void BM_CustomerFrame(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    BenchWorld bench("bench-customers");
    engine::World& world = bench.world();
    BuildShop(world);
    const int n = static_cast<int>(state.range(0));
    const float half = std::max(10.0f, 0.5f * std::sqrt(kSquarePerCustomer * static_cast<float>(n)));
    world.Build([&] {
        engine::GameObject& plaza = world.CreateObject("Plaza");
        plaza.transform().setPosition({kPlazaEdge + half, -0.05f, 0});
        plaza.AddComponent<engine::BoxCollider>().size = {2 * half, 0.1f, 2 * half};
    });
    if (!engine::NavMeshWorld::Of(world).Build(ShopNavMeshSettings())) {
        state.SkipWithError("the nav mesh did not build");
        return;
    }
    NpcManager& spawner = *GameManager::Instance->npcManager;
    std::mt19937 rng(12345);
    std::vector<NpcCustomer*> customers;
    for (int i = 0; i < n; ++i) {
        NpcCustomer* npc = engine::Instantiate(i % 2 == 0 ? spawner.prefabNpcMale : spawner.prefabNpcFemale,
                                               Errands::Point(rng, half), engine::Quaternion::identity());
        spawner.skinNpcManager->SetUpSkinNpc(*npc);
        npc->SetUp(true);
        customers.push_back(npc);
    }
    // Made after the customers, so that it runs after their own updates, as it would on each.
    auto& errands = world.CreateObject("Errands").AddComponent<Errands>();
    for (NpcCustomer* npc : customers) errands.walkers.push_back({npc});
    errands.rng = &rng;
    errands.half = half;
    world.RunFrames(240);  // everyone under way, buffers grown
    for (auto _ : state) world.Step();
    int walking = 0, standing = 0;
    for (const NpcCustomer* npc : customers) (npc->isWalking ? walking : standing) += 1;
    state.counters["large_pages"] = bench.largePages();
    state.counters["walking"] = walking;
    state.counters["standing"] = standing;
    state.counters["us_per_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CustomerFrame)
    ->Arg(0)
    ->Arg(10)
    ->Arg(100)
    ->Arg(200)
    ->Arg(400)
    ->Arg(700)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
