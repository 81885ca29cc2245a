#include "engine/platform/RandomSource.hpp"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

RandomSource::RandomSource(uint32_t seed) : engine_(seed) {}

void RandomSource::Seed(uint32_t seed) { engine_.seed(seed); }

int RandomSource::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    if (!script_.empty()) {
        double value = std::trunc(script_.front());
        script_.pop_front();
        assert(value >= minInclusive && value < maxExclusive && "scripted value outside the int range");
        if (std::isnan(value)) return minInclusive;
        // Clamped as a double first: casting an out-of-range double to int is undefined.
        return static_cast<int>(
            std::clamp(value, static_cast<double>(minInclusive), static_cast<double>(maxExclusive) - 1.0));
    }
    std::uniform_int_distribution<int> distribution(minInclusive, maxExclusive - 1);
    return distribution(engine_);
}

float RandomSource::Range(float minInclusive, float maxInclusive) {
    if (!script_.empty()) {
        double value = script_.front();
        script_.pop_front();
        return static_cast<float>(value);
    }
    double lo = minInclusive;
    double hi = maxInclusive;
    // In double, so that the width of a range as wide as the whole float line cannot overflow.
    double value = lo + (hi - lo) * Unit();
    // Rounding to float may step just past a bound; the result stays inside.
    return std::clamp(static_cast<float>(value), std::min(minInclusive, maxInclusive),
                      std::max(minInclusive, maxInclusive));
}

float RandomSource::Value() {
    if (!script_.empty()) {
        double value = script_.front();
        script_.pop_front();
        return static_cast<float>(value);
    }
    return static_cast<float>(Unit());
}

void RandomSource::Script(std::vector<double> values) {
    script_.insert(script_.end(), values.begin(), values.end());
}

bool RandomSource::HasScript() const { return !script_.empty(); }

void RandomSource::ClearScript() { script_.clear(); }

double RandomSource::Unit() {
    // Dividing by the largest output, not by 2^32, makes 1 as reachable as 0.
    return static_cast<double>(engine_()) / static_cast<double>(std::mt19937::max());
}

}  // namespace engine
