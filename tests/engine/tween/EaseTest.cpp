// The easing curves at known points: cubic in, out and in-out, and back in and out with the
// overshoot 1.70158.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/tween/Ease.hpp"

namespace {

using engine::Ease;

struct EaseCase {
    Ease ease;
    float t;
    float value;
};

// The expected values follow from the curve formulas. OutCubic at 0.25 is 1 - 0.75^3 = 0.578125,
// and InOutCubic at 0.75 is 1 - 4 * 0.25^3 = 0.9375. InBack at 0.5 is 0.25 * (2.70158 * 0.5 -
// 1.70158) = -0.0876975, which OutBack mirrors as 1.0876975.
TEST(EaseTest, CurvesAtKnownPoints) {
    const EaseCase cases[] = {
        {Ease::Linear, 0, 0},
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::Linear, 1, 1},
        {Ease::InCubic, 0, 0},
        {Ease::InCubic, 0.25f, 0.015625f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::InCubic, 1, 1},
        {Ease::OutCubic, 0, 0},
        {Ease::OutCubic, 0.25f, 0.578125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::OutCubic, 1, 1},
        {Ease::InOutCubic, 0, 0},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutCubic, 0.5f, 0.5f},
        {Ease::InOutCubic, 0.75f, 0.9375f},
        {Ease::InOutCubic, 1, 1},
        {Ease::InBack, 0, 0},
        {Ease::InBack, 0.25f, -0.0641366f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::InBack, 1, 1},
        {Ease::OutBack, 0, 0},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::OutBack, 0.75f, 1.0641366f},
        {Ease::OutBack, 1, 1},
    };
    for (const EaseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "ease " << static_cast<int>(c.ease) << " at " << c.t);
        EXPECT_NEAR(engine::Evaluate(c.ease, c.t), c.value, 2e-6f);
    }
    // The back rows of the table hold only for this overshoot, so a changed constant is reported
    // here by itself.
    EXPECT_FLOAT_EQ(engine::kBackOvershoot, 1.70158f);
}

TEST(EaseTest, BackCurvesOvershootOnTheirSide) {
    // Both extremes start at the far end of the normal 0 to 1 range, so the samples have to move
    // them.
    float lowest = 1;
    float highest = 0;
    // Counting in whole steps makes t reach exactly 0 and 1 without summing rounding errors. The
    // step of 0.01 is fine enough to land by the turning points, near 0.42 for InBack and 0.58 for
    // OutBack.
    for (int i = 0; i <= 100; ++i) {
        float t = static_cast<float>(i) / 100;
        lowest = std::min(lowest, engine::Evaluate(Ease::InBack, t));
        highest = std::max(highest, engine::Evaluate(Ease::OutBack, t));
    }
    // The classic back curve dips (and peaks) by about 10 percent.
    EXPECT_NEAR(lowest, -0.1f, 0.002f);
    EXPECT_NEAR(highest, 1.1f, 0.002f);
}

}  // namespace
