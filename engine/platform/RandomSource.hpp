#pragma once
// The game's one source of random numbers. Seeded, so a run can be replayed; scriptable, so a
// test can dictate exactly which numbers the game draws next.
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

namespace engine {

class RandomSource {
public:
    explicit RandomSource(uint32_t seed = 12345);

    // Restarts the sequence: the same seed gives the same draws. Scripted values stay queued.
    void Seed(uint32_t seed);

    // A whole number from `minInclusive` up to `maxExclusive`, which is never returned. When
    // maxExclusive <= minInclusive the range is empty and `minInclusive` is returned without
    // drawing (and without taking a scripted value).
    int Range(int minInclusive, int maxExclusive);
    // A number from `minInclusive` to `maxInclusive`, both reachable.
    float Range(float minInclusive, float maxInclusive);
    // A number from 0 to 1, both reachable.
    float Value();

    // Queues values that the next draws return, in order, instead of random ones. An int Range
    // returns the value truncated to int; it must lie in [min, max) (asserted in debug builds,
    // clamped into the range otherwise). A float Range or Value returns it as given.
    void Script(std::vector<double> values);
    bool HasScript() const;
    void ClearScript();

private:
    // A uniform number in [0, 1], both ends included.
    double Unit();

    std::mt19937 engine_;
    std::deque<double> script_;
};

}  // namespace engine
