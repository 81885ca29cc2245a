// Frame time: scaled and unscaled deltas, the time scale, the frame count, and the cap on the
// game time a long stall counts for.
#include <gtest/gtest.h>

#include "engine/EngineTestWorld.hpp"
#include "engine/time/Time.hpp"

namespace {

using engine::Time;
using engine_testing::EngineTestWorld;

using TimeTest = EngineTestWorld;

// Steps of different length tell the last delta apart from the running total: the delta reads
// 0.125 while the clocks read 0.25 + 0.125 = 0.375.
TEST_F(TimeTest, SteppedFramesAdvanceBothClocks) {
    EXPECT_EQ(Time::frameCount(), 0u);
    world.Step(0.25);
    world.Step(0.125);
    EXPECT_EQ(Time::frameCount(), 2u);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.125f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.125f);
    EXPECT_DOUBLE_EQ(Time::time(), 0.375);
    EXPECT_DOUBLE_EQ(Time::unscaledTime(), 0.375);
}

struct ScaleCase {
    float scale;
    // Differs from scale only for the negative case: a scale of -1 is expected to read back as 0,
    // so game time stands still and does not run backwards.
    float expectedScale;
    double delta;
    float scaledDelta;
};

TEST_F(TimeTest, TheTimeScaleScalesOnlyGameTime) {
    const ScaleCase cases[] = {
        {0, 0, 0.1, 0}, {0.5f, 0.5f, 0.1, 0.05f}, {2, 2, 0.1, 0.2f}, {-1, 0, 0.1, 0}, {1, 1, 0.1, 0.1f},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.scale);
        Time::setTimeScale(c.scale);
        EXPECT_FLOAT_EQ(Time::timeScale(), c.expectedScale);
        // All cases run in one world whose clocks keep adding up, so each case measures the
        // difference its own step makes.
        double gameBefore = Time::time();
        double realBefore = Time::unscaledTime();
        world.Step(c.delta);
        EXPECT_FLOAT_EQ(Time::deltaTime(), c.scaledDelta);
        EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), static_cast<float>(c.delta));
        // scaledDelta is a float widened to double, so this check needs a looser tolerance than
        // the real-time one below.
        EXPECT_NEAR(Time::time() - gameBefore, c.scaledDelta, 1e-6);
        EXPECT_NEAR(Time::unscaledTime() - realBefore, c.delta, 1e-9);
    }
}

TEST_F(TimeTest, ALongStallCountsForAtMostTheMaximumGameTime) {
    world.Step(5.0);
    // The cap is read from the world, not written out here; the test needs it to lie below the 5
    // second step.
    EXPECT_FLOAT_EQ(Time::deltaTime(), world.time().maximumDeltaTime);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 5.0f);
    EXPECT_NEAR(Time::unscaledTime(), 5.0, 1e-9);
}

}  // namespace
