// Tweens: a tween started in a frame takes its first step in the next one and ends exactly its
// delay plus its duration after the frame that started it; loops, time scale, owners and
// completion callbacks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/LifecycleProbe.hpp"
#include "engine/core/Ref.hpp"
#include "engine/time/Time.hpp"
#include "engine/tween/Tween.hpp"

namespace {

using engine::Ease;
using engine::GameObject;
using engine::Quaternion;
using engine::Time;
using engine::Tween;
using engine::Vector3;
using engine_testing::EngineTestWorld;
using engine_testing::Journal;
using engine_testing::Probe;
using engine_testing::ProbeHooks;

// A tolerance of 0 asks for exact equality, which the tests use where a tween must land on its
// target and not merely close to it.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// What one float tween showed, frame by frame.
struct Watch {
    // values and frames grow together, so the same index in both describes one step.
    std::vector<float> values;
    std::vector<uint64_t> frames;
    // Stays 0 until a completion; a second completion would overwrite it, which is why completions
    // are counted as well.
    uint64_t completedIn = 0;
    int completions = 0;

    // The returned callbacks hold a pointer to this Watch, so it must neither move nor go out of
    // scope while a tween can still call them.
    std::function<void(float)> Update() {
        return [this](float v) {
            values.push_back(v);
            frames.push_back(Time::frameCount());
        };
    }
    std::function<void()> Complete() {
        return [this] {
            ++completions;
            completedIn = Time::frameCount();
        };
    }
};

using TweenTest = EngineTestWorld;

struct TimingCase {
    double delta;
    float delay;
    float duration;
    uint64_t frames;  // frames after the starting one until the tween ends
};

// Joins the world fixture with the parameter interface, so each timing case runs in a fresh world
// with its frame count at 0.
class TweenTiming : public EngineTestWorld, public ::testing::WithParamInterface<TimingCase> {};

// Starts a tween from inside an object's update in frame 3 and checks the frame of its end. With
// steps of 0.1, a delay of 0.2 and a duration of 0.3, the tween ends 5 frames later, in frame 8.
TEST_P(TweenTiming, EndsExactlyDelayPlusDurationAfterTheStartingFrame) {
    const TimingCase& c = GetParam();
    constexpr uint64_t kStart = 3;
    Watch watch;
    Journal journal;
    world.CreateObject("Starter").AddComponent<Probe>(journal, "Starter", ProbeHooks{.update = [&](Probe&) {
                                                          // The frame count equals kStart in a single frame,
                                                          // so the update hook starts just one tween.
                                                          if (Time::frameCount() == kStart)
                                                              Tween::Value(10.0f, 20.0f, c.duration,
                                                                           watch.Update())
                                                                  .SetDelay(c.delay)
                                                                  .OnComplete(watch.Complete());
                                                      }});
    // Stops at the first completion; the limit of 400 steps turns a tween that never ends into a
    // failed check instead of a hang.
    for (int i = 0; i < 400 && watch.completions == 0; ++i) world.Step(c.delta);
    EXPECT_EQ(watch.completedIn, kStart + c.frames);
    EXPECT_EQ(watch.completions, 1);
    // Must be an ASSERT: back() and front() below are undefined on an empty vector.
    ASSERT_FALSE(watch.values.empty());
    EXPECT_EQ(watch.values.back(), 20.0f) << "the last step shows the end value exactly";
    EXPECT_GT(watch.frames.front(), kStart) << "the first step comes in the next frame";
    // A zero duration ends in its first step and leaves no earlier value to look at.
    if (watch.values.size() > 1) {
        // Catches an end that comes a frame late through rounding: the end value would then show
        // twice.
        EXPECT_LT(watch.values[watch.values.size() - 2], 20.0f);
    }
    // Runs on past the end to show that the completion is not called again.
    Frames(3, c.delta);
    EXPECT_EQ(watch.completions, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Tween, TweenTiming,
    ::testing::Values(TimingCase{0.1, 0, 0.5f, 5}, TimingCase{0.1, 0, 0.3f, 3},
                      TimingCase{1.0 / 60.0, 0, 0.5f, 30}, TimingCase{1.0 / 60.0, 0, 0.25f, 15},
                      TimingCase{0.02, 0, 0.3f, 15}, TimingCase{1.0 / 30.0, 0, 1.0f, 30},
                      TimingCase{0.05, 0, 0.35f, 7}, TimingCase{1.0 / 144.0, 0, 0.5f, 72},
                      TimingCase{0.25, 0, 1.0f, 4}, TimingCase{0.1, 0, 0, 1}, TimingCase{0.1, 0.2f, 0.3f, 5},
                      TimingCase{0.1, 0.3f, 0.1f, 4}, TimingCase{1.0 / 60.0, 0.5f, 0.25f, 45},
                      TimingCase{0.02, 0.1f, 0.2f, 15}),
    [](const ::testing::TestParamInfo<TimingCase>& param) {
        // Rounds to whole milliseconds, since test names may hold no decimal point. The added 0.5
        // matters for floats just below their decimal value: 0.35f would otherwise give 349. A
        // full name reads like 10fps_delay200ms_duration300ms.
        auto ms = [](double s) { return std::to_string(static_cast<int>(s * 1000 + 0.5)); };
        const TimingCase& c = param.param;
        return std::to_string(static_cast<int>(1 / c.delta + 0.5)) + "fps_delay" + ms(c.delay) +
               "ms_duration" + ms(c.duration) + "ms";
    });

TEST_F(TweenTest, ValuesFollowTheEaseBetweenTheEnds) {
    Watch linear, outBack;
    // Started between frames, at frame count 0, so the first step falls in frame 1.
    Tween::Value(0.0f, 8.0f, 1.0f, linear.Update());
    Tween::Value(0.0f, 10.0f, 1.0f, outBack.Update()).SetEase(Ease::OutBack);
    Frames(4, 0.25);
    // Quarter steps of 8 are exact in binary, so the whole list can be compared without a
    // tolerance.
    EXPECT_EQ(linear.values, (std::vector<float>{2, 4, 6, 8}));
    ASSERT_EQ(outBack.values.size(), 4u);
    // Index 1 is the halfway step, where OutBack gives 1.0876975, so the value passes the end
    // value 10 before settling on it.
    EXPECT_NEAR(outBack.values[1], 10.876975f, 1e-4f);
    EXPECT_EQ(outBack.values[3], 10.0f);
}

TEST_F(TweenTest, DelayHoldsBackTheFirstStep) {
    Watch watch;
    Tween::Value(0.0f, 1.0f, 0.2f, watch.Update()).SetDelay(0.3f);
    Frames(6, 0.1);
    // The delay of 0.3 is used up in frame 3, and that step shows the start value; frames 1 and 2
    // make no call at all.
    EXPECT_EQ(watch.frames.front(), 3u);
    EXPECT_FLOAT_EQ(watch.values.front(), 0);
    EXPECT_EQ(watch.values.back(), 1.0f);
}

TEST_F(TweenTest, FiniteLoopsRestartThenComplete) {
    Watch watch;
    // The loop count is the total number of runs: 2 runs of 0.5 seconds at 0.1 per frame end in
    // frame 10.
    Tween t = Tween::Value(0.0f, 1.0f, 0.5f, watch.Update()).SetLoops(2).OnComplete(watch.Complete());
    Frames(12, 0.1);
    EXPECT_EQ(watch.completedIn, 10u);
    EXPECT_EQ(watch.completions, 1);
    // Guards the fixed indices below, which reach up to 9.
    ASSERT_GE(watch.values.size(), 10u);
    EXPECT_EQ(watch.values[4], 1.0f);           // end of the first run, frame 5
    EXPECT_NEAR(watch.values[5], 0.2f, 1e-5f);  // frame 6 starts again from the start value
    EXPECT_EQ(watch.values[9], 1.0f);
    EXPECT_FALSE(t.IsAlive());
}

TEST_F(TweenTest, EndlessLoopsNeverComplete) {
    Watch watch;
    Tween t = Tween::Value(0.0f, 1.0f, 0.5f, watch.Update()).SetLoops(-1).OnComplete(watch.Complete());
    Frames(103, 0.1);
    EXPECT_TRUE(t.IsAlive());
    EXPECT_EQ(watch.completions, 0);
    EXPECT_EQ(watch.values.size(), 103u);
    // Frame 103 is the third step of the 21st run.
    EXPECT_NEAR(watch.values.back(), 0.6f, 1e-4f);
    for (float v : watch.values) {
        // The lowest value of a run is its first step, 0.2, so a frame spent at the start value
        // between runs would fail here.
        EXPECT_GT(v, 0.1f);
        EXPECT_LE(v, 1.0f);
    }
}

TEST_F(TweenTest, UnscaledTweensRunWhileGameTimeStands) {
    Watch scaled, unscaled;
    Time::setTimeScale(0);
    Tween s = Tween::Value(0.0f, 1.0f, 0.5f, scaled.Update()).OnComplete(scaled.Complete());
    Tween::Value(0.0f, 1.0f, 0.5f, unscaled.Update()).SetUnscaled().OnComplete(unscaled.Complete());
    Frames(10, 0.1);
    EXPECT_EQ(unscaled.completedIn, 5u);
    EXPECT_EQ(scaled.completions, 0);
    EXPECT_TRUE(s.IsAlive());
    // Holds whether or not a tween at time scale 0 calls its update: a value it does show must be
    // the start value.
    for (float v : scaled.values) EXPECT_EQ(v, 0.0f);
    Time::setTimeScale(1);
    Frames(5, 0.1);
    // The ten frames at scale 0 added nothing, so all 5 steps of the duration come after them: 10
    // + 5 = 15.
    EXPECT_EQ(scaled.completedIn, 15u);
}

TEST_F(TweenTest, ACompletionMayStartTheNextTween) {
    Watch first, second;
    Tween::Value(0.0f, 1.0f, 0.3f, first.Update()).OnComplete([&] {
        // Complete() only builds the callback; the second pair of parentheses runs it, recording
        // the frame.
        first.Complete()();
        // Started during frame 3, this tween follows the same rule as the others: first step in
        // frame 4, end after 0.2 seconds in frame 5.
        Tween::Value(1.0f, 0.0f, 0.2f, second.Update()).OnComplete(second.Complete());
    });
    Frames(8, 0.1);
    EXPECT_EQ(first.completedIn, 3u);
    EXPECT_EQ(second.frames.front(), 4u);
    EXPECT_EQ(second.completedIn, 5u);
    EXPECT_EQ(second.values.back(), 0.0f);
}

TEST_F(TweenTest, KillTweensOfStopsOnlyThatOwnersTweensWithoutCompletion) {
    GameObject& box = world.CreateObject("Box");
    GameObject& other = world.CreateObject("Other");
    Watch a, b, c;
    Tween::Value(0.0f, 1.0f, 1.0f, a.Update()).SetOwner(box).OnComplete(a.Complete());
    Tween::Scale(box.transform(), {2, 2, 2}, 1.0f);
    Tween::Value(0.0f, 1.0f, 1.0f, b.Update()).SetOwner(other).OnComplete(b.Complete());
    Tween::Value(0.0f, 1.0f, 1.0f, c.Update()).OnComplete(c.Complete());
    // The count includes the Scale tween, which was given no owner explicitly: it belongs to the
    // object of its transform.
    EXPECT_EQ(Tween::CountTweensOf(box), 2);
    Frames(2, 0.1);
    Tween::KillTweensOf(box);
    EXPECT_EQ(Tween::CountTweensOf(box), 0);
    EXPECT_EQ(Tween::CountTweensOf(other), 1);
    // Taken partway through the Scale tween, so any step after the kill would move the scale away
    // from it.
    Vector3 scaleWhenKilled = box.transform().localScale();
    Frames(10, 0.1);
    EXPECT_EQ(a.values.size(), 2u);
    EXPECT_EQ(a.completions, 0);
    ExpectNear(box.transform().localScale(), scaleWhenKilled);
    // 2 + 10 frames of 0.1 outlast the 1 second duration, so the tweens of another owner and of no
    // owner both finish.
    EXPECT_EQ(b.completions, 1);
    EXPECT_EQ(c.completions, 1);
}

TEST_F(TweenTest, ATweenEndsWhenItsOwnerIsDeleted) {
    GameObject& toast = world.CreateObject("Toast");
    Watch watch;
    bool moveCompleted = false;
    Tween move = Tween::Move(toast.transform(), {0, 5, 0}, 1.0f).OnComplete([&] { moveCompleted = true; });
    Tween value = Tween::Value(0.0f, 1.0f, 1.0f, watch.Update()).SetOwner(toast).OnComplete(watch.Complete());
    Frames(2, 0.1);
    world.Destroy(toast);
    EXPECT_TRUE(move.IsAlive()) << "alive until the end of the frame";
    // The deletion takes effect within this step, and both tweens end with it, whether their owner
    // was set explicitly or came from the transform.
    world.Step(0.1);
    EXPECT_FALSE(move.IsAlive());
    EXPECT_FALSE(value.IsAlive());
    // Counted only after the deleting step, so the test leaves open whether the tween still showed
    // a value in that frame.
    size_t shown = watch.values.size();
    // Long enough to pass the original end at 1 second, where a surviving tween would have
    // completed.
    Frames(12, 0.1);
    EXPECT_EQ(watch.values.size(), shown);
    EXPECT_EQ(watch.completions, 0);
    EXPECT_FALSE(moveCompleted);
}

TEST_F(TweenTest, AStaleHandleDoesNotReachALaterTween) {
    Watch first, second;
    Tween old = Tween::Value(0.0f, 1.0f, 1.0f, first.Update());
    // Killed before any frame has run, so its update must never be called.
    old.Kill();
    EXPECT_FALSE(old.IsAlive());
    world.Step(0.1);
    EXPECT_TRUE(first.values.empty());
    Tween next = Tween::Value(0.0f, 1.0f, 0.5f, second.Update()).OnComplete(second.Complete());
    old.Kill();
    // Each call would spoil the later tween if it got through: the delay or the endless loop would
    // keep it from completing within 5 frames, and the new callback would fail the test.
    old.SetDelay(10).SetLoops(-1).OnComplete([] { FAIL() << "a stale handle changed a later tween"; });
    Frames(5, 0.1);
    EXPECT_EQ(second.completions, 1);
    EXPECT_FALSE(next.IsAlive());
    // A default-constructed handle refers to no tween and must answer without one.
    EXPECT_FALSE(Tween().IsAlive());
}

TEST_F(TweenTest, TransformTweensReachTheirTargets) {
    GameObject& go = world.CreateObject("Cake");
    go.transform().setLocalScale({0, 0, 0});
    go.transform().setLocalPosition({1, 0, 0});
    Tween::Scale(go.transform(), {1, 1, 1}, 0.5f).SetEase(Ease::OutBack);
    Tween::Move(go.transform(), {1, 2, 3}, 0.5f).SetEase(Ease::InOutCubic);
    Frames(5, 0.1);
    // Compared with tolerance 0: the last step must set the target itself, even after OutBack has
    // gone past it.
    ExpectNear(go.transform().localScale(), {1, 1, 1}, 0);
    ExpectNear(go.transform().localPosition(), {1, 2, 3}, 0);
    EXPECT_EQ(Tween::CountTweensOf(go), 0);

    GameObject& sign = world.CreateObject("Sign");
    // Turns 360 degrees in 1 second, so 5 frames of 0.05 make 90 degrees. The spin goes on after
    // the full turn and is still alive at 1.25 seconds.
    Tween spin = Tween::Spin(sign.transform(), Vector3::up(), 360, 1.0f);
    Frames(5, 0.05);  // a quarter turn
    ExpectNear(sign.transform().forward(), {1, 0, 0});
    Frames(20, 0.05);  // a full turn more
    ExpectNear(sign.transform().forward(), {1, 0, 0});
    EXPECT_TRUE(spin.IsAlive());
}

TEST_F(TweenTest, VectorColourAndRotationValues) {
    Vector3 v;
    engine::Color col;
    Quaternion q;
    Tween::Value(Vector3{0, 0, 0}, Vector3{2, 4, 6}, 1.0f, [&](const Vector3& x) { v = x; });
    Tween::Value(engine::Color::black(), engine::Color::white(), 1.0f,
                 [&](const engine::Color& x) { col = x; });
    Tween::Value(Quaternion::identity(), Quaternion::Euler(0, 90, 0), 1.0f, [&](const Quaternion& x) {
        q = x;
    }).SetEase(Ease::OutBack);
    Frames(2, 0.25);
    ExpectNear(v, {1, 2, 3});
    EXPECT_FLOAT_EQ(col.g, 0.5f);
    // A rotation never overshoots its end, whatever the curve.
    Frames(1, 0.25);
    // At three quarters of the time OutBack gives about 1.064, which would turn nearly 6 degrees
    // past 90 if it were not held at the end.
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Euler(0, 90, 0)), 0, 0.05f);
    Frames(1, 0.25);
    ExpectNear(v, {2, 4, 6}, 0);
    EXPECT_EQ(col, engine::Color::white());
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Euler(0, 90, 0)), 0, 0.05f);
}

}  // namespace
