// Navigation costs, in one headless world on a stepped clock:
//  - BM_BuildShopNavMesh: building the nav mesh of a shop-like room (floor 8 x 10 and a pavement
//    8 x 2 in front, walls with a door gap, a counter, a side table) with the default settings.
//    Goal: at most 50 ms.
//  - BM_WalkingAgents/N: one whole frame (World::Step) with N agents walking on a 60 x 60 floor
//    with pillars, each taking a new random destination when it arrives (tested the way the
//    customers test it, in Update); "us_per_frame" is the frame in microseconds.
//  - BM_FindPath: one path query (nearest polygons, polygon path, corners) between random
//    points of a 20 x 20 floor with a counter and two pillars.
#include "bench/BenchWorld.hpp"
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/physics/Physics.hpp"

namespace {


// A static box of `size` centred on `centre`.
void Box(engine::World& world, const char* name, const engine::Vector3& centre, const engine::Vector3& size) {
    engine::GameObject& go = world.CreateObject(name);
    go.transform().setPosition(centre);
    go.AddComponent<engine::BoxCollider>().size = size;
}

// The shop: floor x in [-4, 4], z in [-5, 5]; pavement z in [5, 7]; walls 2.5 m high and
// 0.2 m thick round the floor, the front one with a 1.4 m door in the middle.
void BuildShop(engine::World& world) {
    Box(world, "Floor", {0, -0.05f, 0}, {8, 0.1f, 10});
    Box(world, "Pavement", {0, -0.1f, 6}, {8, 0.1f, 2});
    Box(world, "BackWall", {0, 1.25f, -5.1f}, {8.4f, 2.5f, 0.2f});
    Box(world, "LeftWall", {-4.1f, 1.25f, 0}, {0.2f, 2.5f, 10.4f});
    Box(world, "RightWall", {4.1f, 1.25f, 0}, {0.2f, 2.5f, 10.4f});
    Box(world, "FrontWallLeft", {-2.35f, 1.25f, 5.1f}, {3.3f, 2.5f, 0.2f});
    Box(world, "FrontWallRight", {2.35f, 1.25f, 5.1f}, {3.3f, 2.5f, 0.2f});
    Box(world, "Counter", {0, 0.5f, -2.5f}, {3, 1, 0.8f});
    Box(world, "SideTable", {3, 0.375f, 1}, {1, 0.75f, 1.6f});
}

void BM_BuildShopNavMesh(benchmark::State& state) {
    BenchWorld bench;
    engine::World& world = bench.world();
    BuildShop(world);
    engine::NavMeshWorld& nav = engine::NavMeshWorld::Of(world);
    std::vector<engine::Vector3> corners;
    for (auto _ : state) {
        if (!nav.Build({})) state.SkipWithError("the shop's nav mesh did not build");
    }
    // Sanity: from the pavement through the door to the counter's front.
    if (!nav.FindPath({0, 0, 6.5f}, {0, 0, -1.5f}, corners) || corners.size() < 2)
        state.SkipWithError("no path from the pavement to the counter");
}
BENCHMARK(BM_BuildShopNavMesh)->Unit(benchmark::kMillisecond);

constexpr float kHalfFloor = 30;

// Walks to random places of the floor, one after the other.
class Wanderer final : public engine::Component {
public:
    void Update() override {
        if (agent->pathPending() || agent->remainingDistance() >= 0.5f) return;
        agent->SetDestination({(*random)(*rng), 0, (*random)(*rng)});
        ++arrivals;
    }
    engine::NavMeshAgent* agent = nullptr;
    std::mt19937* rng = nullptr;
    std::uniform_real_distribution<float>* random = nullptr;
    uint64_t arrivals = 0;
};

void BM_WalkingAgents(benchmark::State& state) {
    BenchWorld bench;
    engine::World& world = bench.world();
    Box(world, "Floor", {0, -0.5f, 0}, {2 * kHalfFloor, 1, 2 * kHalfFloor});
    for (int x = -2; x <= 2; ++x)
        for (int z = -2; z <= 2; ++z) Box(world, "Pillar", {x * 11.0f, 1.5f, z * 11.0f + 3}, {1.5f, 3, 1.5f});
    if (!engine::NavMeshWorld::Of(world).Build({})) {
        state.SkipWithError("the floor's nav mesh did not build");
        return;
    }
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> random(-kHalfFloor + 1, kHalfFloor - 1);
    std::vector<Wanderer*> wanderers;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        engine::GameObject& go = world.CreateObject("Agent");
        go.transform().setPosition({random(rng), 0, random(rng)});
        auto& agent = go.AddComponent<engine::NavMeshAgent>();
        agent.speed = 2;
        auto& w = go.AddComponent<Wanderer>();
        w.agent = &agent;
        w.rng = &rng;
        w.random = &random;
        wanderers.push_back(&w);
    }
    world.RunFrames(120);  // everyone under way, buffers grown
    for (auto _ : state) world.Step();
    uint64_t arrivals = 0;
    for (const Wanderer* w : wanderers) arrivals += w->arrivals;
    state.counters["arrivals"] = static_cast<double>(arrivals);
    state.counters["us_per_frame"] = benchmark::Counter(
        static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_WalkingAgents)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_FindPath(benchmark::State& state) {
    BenchWorld bench;
    engine::World& world = bench.world();
    Box(world, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    Box(world, "Counter", {0, 0.5f, 2}, {6, 1, 1});
    Box(world, "PillarLeft", {-5, 1.5f, -5}, {1, 3, 1});
    Box(world, "PillarRight", {5, 1.5f, -5}, {1, 3, 1});
    engine::NavMeshWorld& nav = engine::NavMeshWorld::Of(world);
    if (!nav.Build({})) {
        state.SkipWithError("the floor's nav mesh did not build");
        return;
    }
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> random(-9, 9);
    std::vector<engine::Vector3> ends(1024);
    for (auto& e : ends) e = {random(rng), 0, random(rng)};
    std::vector<engine::Vector3> corners;
    size_t i = 0;
    int64_t found = 0;
    for (auto _ : state) {
        found += nav.FindPath(ends[i % ends.size()], ends[(i + 1) % ends.size()], corners);
        ++i;
    }
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FindPath)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
