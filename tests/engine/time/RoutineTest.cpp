// Routines: their first step runs inside StartRoutine; later steps resume once a frame, after
// the updates, when their wait is over. They stop with their object's deactivation or
// destruction, or when stopped, but not when only their component is disabled.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/LifecycleProbe.hpp"
#include "engine/core/Ref.hpp"
#include "engine/time/Routine.hpp"
#include "engine/time/RoutineScheduler.hpp"
#include "engine/time/Time.hpp"

namespace {

using engine::GameObject;
using engine::NextFrame;
using engine::Routine;
using engine::RoutineId;
using engine::Time;
using engine::WaitRealSeconds;
using engine::WaitSeconds;
using engine::WaitUntil;
using engine_testing::EngineTestWorld;
using engine_testing::Journal;
using engine_testing::Probe;
using engine_testing::ProbeHooks;
using FrameList = std::vector<uint64_t>;

// A component with nothing of its own, used as the owner that routines are started on.
class Host : public engine::Component {};

// Sets a flag when the coroutine frame holding it is destroyed.
struct FrameGuard {
    // Points outside the coroutine frame, so the flag has to outlive the routine.
    bool* destroyed;
    ~FrameGuard() { *destroyed = true; }
};

// Records the frame of every step, one step a frame, for ever.
Routine EveryFrame(FrameList* steps, bool* destroyed) {
    // A local of the coroutine, so it lives in the coroutine's frame. The loop never ends by
    // itself; the flag is set only when the scheduler destroys the frame.
    FrameGuard guard{destroyed};
    while (true) {
        steps->push_back(Time::frameCount());
        co_await NextFrame{};
    }
}

// Records the frame in which `wait` ends, then ends.
template <class Wait>
Routine After(Wait wait, uint64_t* resumedIn) {
    // The wait is taken by value and so is stored in the coroutine frame, where it survives the
    // caller's temporary.
    co_await std::move(wait);
    *resumedIn = Time::frameCount();
}

// What the routines write to. A base made before the world, so that it outlives the routines
// the world destroys at its end.
struct RoutineRecords {
    FrameList steps;
    bool destroyed = false;
    FrameList otherSteps;
    bool otherDestroyed = false;
};

// Bases are constructed in the order they are listed and destroyed in reverse, so RoutineRecords
// must stay first.
class RoutineTest : protected RoutineRecords, public EngineTestWorld {
protected:
    // The world belongs to a base class and is ready by the time this initialiser uses it.
    RoutineTest() : host(world.CreateObject("Host").AddComponent<Host>()) {}
    int Running() { return world.routines().RunningCount(); }

    Host& host;
};

TEST_F(RoutineTest, FirstStepRunsInsideStartRoutineThenOnceAFrame) {
    RoutineId id = host.StartRoutine(EveryFrame(&steps, &destroyed));
    EXPECT_TRUE(id);
    // Recorded in frame 0, before the world has been stepped at all, so the first step ran inside
    // the call above.
    EXPECT_EQ(steps, (FrameList{0}));
    Frames(3);
    EXPECT_EQ(steps, (FrameList{0, 1, 2, 3}));
    EXPECT_EQ(Running(), 1);
}

TEST_F(RoutineTest, ARoutineStartedInUpdateTakesItsNextStepNextFrame) {
    Journal journal;
    Probe& starter = world.CreateObject("Starter").AddComponent<Probe>(journal, "Starter");
    // Updates run before the routines are resumed, so this routine exists when the resuming of
    // frame 2 begins. It must not be resumed then, or 2 would be recorded twice.
    starter.hooks.update = [&](Probe& p) {
        if (Time::frameCount() == 2) p.StartRoutine(EveryFrame(&steps, &destroyed));
    };
    Frames(4);
    EXPECT_EQ(steps, (FrameList{2, 3, 4}));
}

// One wait, the time steps it is run with, and the frame it should end in.
struct WaitCase {
    const char* name;
    // A factory and not a finished Routine, since each run needs a coroutine that writes to the
    // test's own variable.
    std::function<Routine(uint64_t* resumedIn)> routine;
    double delta;
    float timeScale;
    uint64_t resumedIn;  // 0: not within 200 frames
};

class Waits : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(Waits, ResumeInTheFrameTheWaitEnds) {
    const WaitCase& c = GetParam();
    Time::setTimeScale(c.timeScale);
    uint64_t resumedIn = 0;
    host.StartRoutine(c.routine(&resumedIn));
    // Stops at the first frame in which the routine has gone on. Zero can stand for "not yet"
    // because no wait ends before frame 1.
    for (int i = 0; i < 200 && resumedIn == 0; ++i) world.Step(c.delta);
    EXPECT_EQ(resumedIn, c.resumedIn);
}

template <class Wait>
std::function<Routine(uint64_t*)> Waiting(Wait wait) {
    // The lambda keeps its own copy of the wait and passes a fresh copy to each routine it makes.
    return [wait](uint64_t* resumedIn) { return After(wait, resumedIn); };
}

// The expected frame is the wait divided by the scaled step: 0.5 / 0.1 = 5, and at half time scale
// 0.5 / 0.05 = 10. Real-time waits ignore the scale. Rounding must not cost a frame: three steps
// of 0.1 add up to slightly less than 0.3f held as a double, yet the wait ends in frame 3.
INSTANTIATE_TEST_SUITE_P(
    Routine, Waits,
    ::testing::Values(
        WaitCase{"NextFrame", Waiting(NextFrame{}), 0.1, 1, 1},
        WaitCase{"SecondsTenthSteps", Waiting(WaitSeconds{0.5f}), 0.1, 1, 5},
        WaitCase{"SecondsThreeTenths", Waiting(WaitSeconds{0.3f}), 0.1, 1, 3},
        WaitCase{"SecondsFiftiethSteps", Waiting(WaitSeconds{0.1f}), 0.02, 1, 5},
        WaitCase{"SecondsSixtiethSteps", Waiting(WaitSeconds{1.0f}), 1.0 / 60.0, 1, 60},
        WaitCase{"SecondsHalfTimeScale", Waiting(WaitSeconds{0.5f}), 0.1, 0.5f, 10},
        WaitCase{"SecondsFrozenAtTimeScaleZero", Waiting(WaitSeconds{0.5f}), 0.1, 0, 0},
        WaitCase{"RealSecondsAtTimeScaleZero", Waiting(WaitRealSeconds{0.5f}), 0.1, 0, 5},
        WaitCase{"RealSecondsThreeTenths", Waiting(WaitRealSeconds{0.3f}), 0.1, 1, 3},
        WaitCase{"RealSecondsSixtiethSteps", Waiting(WaitRealSeconds{0.25f}), 1.0 / 60.0, 0, 15},
        WaitCase{"UntilAlreadyTrueWaitsAFrame", Waiting(WaitUntil{[] { return true; }}), 0.1, 1, 1},
        WaitCase{"UntilFrameSeven", Waiting(WaitUntil{[] { return Time::frameCount() >= 7; }}), 0.1, 1, 7}),
    [](const ::testing::TestParamInfo<WaitCase>& param) { return std::string(param.param.name); });

TEST_F(RoutineTest, ScaledWaitGoesOnWhenTheTimeScaleReturns) {
    uint64_t resumedIn = 0;
    host.StartRoutine(After(WaitSeconds{0.5f}, &resumedIn));
    world.Step(0.1);  // 0.1 s of game time
    Time::setTimeScale(0);
    Frames(50, 0.1);
    EXPECT_EQ(resumedIn, 0u);
    Time::setTimeScale(1);
    Frames(4, 0.1);
    // Frame 1 counts 0.1 s, frames 2 to 51 count nothing, and frames 52 to 55 add the missing 0.4
    // s. The time already waited is kept through the pause.
    EXPECT_EQ(resumedIn, 55u);
}

TEST_F(RoutineTest, WaitUntilAsksItsPredicateEveryFrame) {
    int asked = 0;
    bool open = false;
    uint64_t resumedIn = 0;
    host.StartRoutine(After(WaitUntil{[&] {
                                ++asked;
                                return open;
                            }},
                            &resumedIn));
    Frames(3);
    // Asked once in each of the three frames and not at the start, which would have made it four.
    EXPECT_EQ(asked, 3);
    open = true;
    Frames(2);
    EXPECT_EQ(resumedIn, 4u);
    // The fourth question got the answer true and ended the wait in frame 4; frame 5 asks no more.
    EXPECT_EQ(asked, 4);
}

TEST_F(RoutineTest, StopRoutineEndsOnlyThatRoutineAndFreesIt) {
    RoutineId id = host.StartRoutine(EveryFrame(&steps, &destroyed));
    host.StartRoutine(EveryFrame(&otherSteps, &otherDestroyed));
    world.Step();
    host.StopRoutine(id);
    // Set before the next step: stopping destroys the coroutine frame at once and not at the end
    // of the world's frame.
    EXPECT_TRUE(destroyed);
    Frames(2);
    EXPECT_EQ(steps, (FrameList{0, 1}));
    EXPECT_EQ(otherSteps, (FrameList{0, 1, 2, 3}));
    EXPECT_FALSE(otherDestroyed);
    host.StopRoutine(id);  // stopping twice does nothing
    // An empty id names no routine and is ignored, so the other one is still running.
    host.StopRoutine(RoutineId{});
    EXPECT_EQ(Running(), 1);
}

TEST_F(RoutineTest, StopAllRoutinesEndsThoseOfThatComponentOnly) {
    // On the same object as host, to show that routines are told apart by component and not by
    // object.
    Host& neighbour = host.gameObject().AddComponent<Host>();
    host.StartRoutine(EveryFrame(&steps, &destroyed));
    neighbour.StartRoutine(EveryFrame(&otherSteps, &otherDestroyed));
    host.StopAllRoutines();
    world.Step();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(steps, (FrameList{0}));
    EXPECT_EQ(otherSteps, (FrameList{0, 1}));
}

TEST_F(RoutineTest, DeactivationStopsRoutinesButDisablingTheComponentDoesNot) {
    host.StartRoutine(EveryFrame(&steps, &destroyed));
    host.setEnabled(false);
    Frames(2);
    // Steps 1 and 2 were taken while the component was disabled.
    EXPECT_EQ(steps, (FrameList{0, 1, 2}));
    host.setEnabled(true);

    GameObject& parent = world.CreateObject("Parent");
    host.transform().SetParent(&parent.transform());
    parent.SetActive(false);  // deactivates the host through its parent
    // Checked before another step is made: deactivation destroys the routine at once, also when it
    // comes from a parent.
    EXPECT_TRUE(destroyed);
    parent.SetActive(true);
    Frames(2);
    // Activating the object again does not bring back a stopped routine.
    EXPECT_EQ(steps, (FrameList{0, 1, 2}));
    EXPECT_EQ(Running(), 0);
}

TEST_F(RoutineTest, DestructionStopsRoutinesAtTheFrameEnd) {
    host.StartRoutine(EveryFrame(&steps, &destroyed));
    Journal journal;
    world.CreateObject("Killer").AddComponent<Probe>(journal, "Killer",
                                                     ProbeHooks{.update = [this](Probe& p) {
                                                         // Destroy is called during the updates of frame 2
                                                         // and takes effect at the end of that frame. The
                                                         // routine is resumed in between, so 2 is still
                                                         // recorded and 3 is not.
                                                         if (Time::frameCount() == 2)
                                                             p.world().Destroy(host.gameObject());
                                                     }});
    Frames(4);
    EXPECT_EQ(steps, (FrameList{0, 1, 2}))
        << "alive, and stepping, until the end of the frame it was destroyed in";
    EXPECT_TRUE(destroyed);
}

// Starts a routine from its OnDisable and its OnDestroy, the last calls before its deletion.
class LastWords : public engine::Component {
public:
    explicit LastWords(FrameList* stepFrames) : steps(stepFrames) {}
    void OnDisable() override { StartRoutine(EveryFrame(steps, &destroyed)); }
    void OnDestroy() override { StartRoutine(EveryFrame(steps, &destroyed)); }
    FrameList* steps;
    // Part of the component itself. The guard in the routine writes here, so the routine's frame
    // has to be destroyed while the component still exists.
    bool destroyed = false;
};

// Covers both ways a component goes: with its whole object, and alone while the object stays
// active.
TEST_F(RoutineTest, RoutinesStartedWhileAnObjectIsDeletedGoWithIt) {
    GameObject& doomed = world.CreateObject("Doomed");
    doomed.AddComponent<LastWords>(&steps);
    LastWords& alone = world.CreateObject("Survivor").AddComponent<LastWords>(&otherSteps);
    world.Step();
    world.Destroy(doomed);
    world.Destroy(alone);  // the component only; its object stays
    world.Step();
    EXPECT_EQ(Running(), 0);
    // Forgets what the first steps may have recorded during the deletion. An entry after this
    // point could only come from a routine that outlived its component.
    steps.clear();
    otherSteps.clear();
    Frames(2);
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(otherSteps.empty());
}

// Counts to 3 if the step goes on after the deactivation and the routine is then stopped at the
// second wait. A fourth count would mean it was resumed.
Routine DeactivateOwnObject(GameObject* self, int* stepsTaken, bool* destroyed) {
    FrameGuard guard{destroyed};
    ++*stepsTaken;
    co_await NextFrame{};
    ++*stepsTaken;
    self->SetActive(false);
    ++*stepsTaken;  // the rest of this step still runs
    co_await NextFrame{};
    ++*stepsTaken;
}

TEST_F(RoutineTest, ARoutineThatDeactivatesItsOwnObjectStopsThere) {
    int taken = 0;
    host.StartRoutine(DeactivateOwnObject(&host.gameObject(), &taken, &destroyed));
    Frames(3);
    EXPECT_EQ(taken, 3);
    EXPECT_TRUE(destroyed);
    // Activation must not resume the routine that was waiting when its object was switched off.
    host.gameObject().SetActive(true);
    Frames(2);
    EXPECT_EQ(taken, 3);
}

Routine DeactivateAtOnce(GameObject* self, bool* destroyed) {
    FrameGuard guard{destroyed};
    self->SetActive(false);
    co_await NextFrame{};
}

TEST_F(RoutineTest, AFirstStepThatDeactivatesItsObjectLeavesNothingRunning) {
    // The deactivation happens while StartRoutine is still running the first step. The coroutine
    // is not suspended then and cannot be destroyed until it reaches its wait, but it must be gone
    // when the call returns.
    host.StartRoutine(DeactivateAtOnce(&host.gameObject(), &destroyed));
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Running(), 0);
    // One more step, to show that the scheduler kept nothing it would try to resume.
    world.Step();
}

Routine StopSelf(Host* self, int* stepsTaken) {
    ++*stepsTaken;
    co_await NextFrame{};
    ++*stepsTaken;
    // Called from inside the running coroutine, which carries on to its next wait and is not
    // resumed after that, so the count stays at 2.
    self->StopAllRoutines();
    co_await NextFrame{};
    ++*stepsTaken;
}

TEST_F(RoutineTest, ARoutineMayStopItself) {
    int taken = 0;
    host.StartRoutine(StopSelf(&host, &taken));
    Frames(4);
    EXPECT_EQ(taken, 2);
    EXPECT_EQ(Running(), 0);
}

Routine DestroyOwnObject(GameObject* self, int* stepsTaken, bool* destroyed) {
    FrameGuard guard{destroyed};
    ++*stepsTaken;
    co_await NextFrame{};
    ++*stepsTaken;
    // Destruction waits for the end of the frame, so the object is still there for the rest of
    // this step.
    self->world().Destroy(*self);
    co_await NextFrame{};
    ++*stepsTaken;
}

TEST_F(RoutineTest, ARoutineThatDestroysItsOwnObjectEndsWithIt) {
    int taken = 0;
    // Made before the object goes. After the frames below, the fixture's host refers to a deleted
    // component, so the check uses this Ref, which turns false once its target is gone.
    engine::Ref<Host> hostRef = &host;
    host.StartRoutine(DestroyOwnObject(&host.gameObject(), &taken, &destroyed));
    Frames(3);
    EXPECT_EQ(taken, 2);
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(hostRef);
}

Routine Nested(Host* self, std::vector<std::string>* trace) {
    trace->push_back("outer before");
    co_await NextFrame{};
    // The lambda captures nothing and takes the trace as a parameter. Parameters are copied into
    // the coroutine frame, while captures would stay in the lambda object, which is gone at the
    // end of this statement although the routine goes on.
    self->StartRoutine([](std::vector<std::string>* t) -> Routine {
        t->push_back("inner first step");
        co_await NextFrame{};
        t->push_back("inner second step");
    }(trace));
    trace->push_back("outer after");
}

TEST_F(RoutineTest, ARoutineStartedByARoutineTakesItsFirstStepAtOnce) {
    std::vector<std::string> trace;
    host.StartRoutine(Nested(&host, &trace));
    Frames(1);
    // The inner routine's first step falls between the outer one's two entries, in the same frame,
    // and its second step waits for the next frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"outer before", "inner first step", "outer after"}));
    Frames(1);
    EXPECT_EQ(trace.back(), "inner second step");
    EXPECT_EQ(Running(), 0);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefusedAndLogged) {
    host.gameObject().SetActive(false);
    RoutineId id = host.StartRoutine(EveryFrame(&steps, &destroyed));
    EXPECT_FALSE(id);
    // Calling the coroutine function does not run its body. As the start was refused, not even the
    // first step was taken.
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(Running(), 0);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"Host\"")) << LogText();
}

Routine Throwing(int* stepsTaken) {
    ++*stepsTaken;
    co_await NextFrame{};
    throw std::runtime_error("sauce spilled");
}

TEST_F(RoutineTest, AFailingRoutineIsLoggedAndEnds) {
    int taken = 0;
    host.StartRoutine(Throwing(&taken));
    // Started after the failing routine, to show that an exception in one neither stops the others
    // nor leaves world.Step.
    host.StartRoutine(EveryFrame(&steps, &destroyed));
    Frames(3);
    EXPECT_EQ(taken, 1);
    EXPECT_EQ(steps, (FrameList{0, 1, 2, 3}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "sauce spilled")) << LogText();
    // Only the routine that records every frame is left.
    EXPECT_EQ(Running(), 1);
}

TEST_F(RoutineTest, FinishedRoutinesLeaveTheScheduler) {
    uint64_t resumedIn = 0;
    host.StartRoutine(After(NextFrame{}, &resumedIn));
    int ran = 0;
    // Ends within its first step without waiting, so it is finished when StartRoutine returns and
    // is not counted as running; the 1 below is the routine waiting for the next frame.
    host.StartRoutine([](int* n) -> Routine {
        ++*n;
        co_return;
    }(&ran));
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(Running(), 1);
    world.Step();
    EXPECT_EQ(Running(), 0);
}

}  // namespace
