// Cost per item of the engine's three per-frame loops: Update dispatch, routine resumption and
// tween steps, each over 10,000 items in one headless world on a stepped clock. Every figure
// is the time of one whole frame (World::Step) divided by the number of items, so it includes
// the frame's fixed costs shared out; "per_item" is that figure in nanoseconds.
#include "bench/BenchWorld.hpp"
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/time/Routine.hpp"
#include "engine/tween/Tween.hpp"

namespace {

constexpr int kItems = 10'000;


void ReportPerItem(benchmark::State& state) {
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kItems);
    // Seconds per item, shown in nanoseconds by the invert flag on a rate of items per second.
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kItems,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

class Counter final : public engine::Component {
public:
    void Update() override { ++count; }
    uint64_t count = 0;
};

void BM_UpdateDispatch(benchmark::State& state) {
    BenchWorld bench;
    engine::World& world = bench.world();
    std::vector<Counter*> counters;
    world.Build([&] {
        for (int i = 0; i < kItems; ++i)
            counters.push_back(&world.CreateObject("Counter").AddComponent<Counter>());
    });
    world.Step();  // every Start runs here
    for (auto _ : state) world.Step();
    benchmark::DoNotOptimize(counters.front()->count);
    if (counters.back()->count != static_cast<uint64_t>(state.iterations()) + 1)
        state.SkipWithError("missed updates");
    ReportPerItem(state);
}
BENCHMARK(BM_UpdateDispatch)->Unit(benchmark::kMicrosecond);

class Host final : public engine::Component {};

engine::Routine Forever(uint64_t* resumptions) {
    while (true) {
        co_await engine::NextFrame{};
        ++*resumptions;
    }
}

void BM_RoutineResumption(benchmark::State& state) {
    BenchWorld bench;
    engine::World& world = bench.world();
    // A hundred objects with a hundred routines each: resumption, not Update, dominates.
    uint64_t resumptions = 0;
    for (int o = 0; o < 100; ++o) {
        Host& host = world.CreateObject("Host").AddComponent<Host>();
        for (int r = 0; r < kItems / 100; ++r) host.StartRoutine(Forever(&resumptions));
    }
    world.Step();
    resumptions = 0;
    for (auto _ : state) world.Step();
    if (resumptions != static_cast<uint64_t>(state.iterations()) * kItems)
        state.SkipWithError("missed resumptions");
    ReportPerItem(state);
}
BENCHMARK(BM_RoutineResumption)->Unit(benchmark::kMicrosecond);

void BM_TweenStep(benchmark::State& state) {
    BenchWorld bench;
    engine::World& world = bench.world();
    float sink = 0;
    for (int i = 0; i < kItems; ++i)
        engine::Tween::Value(0.0f, 1.0f, 2.0f, [&sink](float v) { sink += v; })
            .SetLoops(-1)
            .SetEase(engine::Ease::OutCubic);
    world.Step();
    for (auto _ : state) world.Step();
    benchmark::DoNotOptimize(sink);
    if (world.tweens().ActiveCount() != kItems) state.SkipWithError("tweens ended");
    ReportPerItem(state);
}
BENCHMARK(BM_TweenStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
