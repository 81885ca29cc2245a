/*
 * Maps a time fraction to a progress fraction without keeping state; the curves run from 0 to 1,
 * up to float rounding.
 */
#pragma once
// Easing curves: f(t) for t, the elapsed fraction from 0 to 1.
namespace engine {

enum class Ease { Linear, InCubic, OutCubic, InOutCubic, InBack, OutBack };

constexpr float kBackOvershoot = 1.70158f;

constexpr float Evaluate(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InCubic: return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            // Both halves meet at t = 0.5, where each gives 0.5.
            float u = 2 - 2 * t;
            return 1 - u * u * u / 2;
        }
        case Ease::InBack: {
            constexpr float c3 = kBackOvershoot + 1;
            return c3 * t * t * t - kBackOvershoot * t * t;
        }
        // Passes 1 before settling: t = 0.5 gives about 1.088, so callers must accept values
        // outside 0 to 1.
        case Ease::OutBack: {
            constexpr float c3 = kBackOvershoot + 1;
            float u = t - 1;
            return 1 + c3 * u * u * u + kBackOvershoot * u * u;
        }
    }
    return t;
}

}  // namespace engine
