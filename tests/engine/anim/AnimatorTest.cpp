/*
 * Runs animators through world frames and checks which state they are in, for how long, and what
 * their pose functions receive. The usual path is to set a parameter between frames, run one or
 * more frames so that the machine is evaluated, then read the current state, the state time or
 * what the poses recorded. Several tests share one walking machine and its pose record, while the
 * rest build small machines of their own for chained transitions, missing parameters, bound bones
 * and the order against navigation agents. A parameter change shows in the state only after a
 * further frame has run.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/anim/Animator.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/physics/PhysicsScene.hpp"
#include "engine/time/Time.hpp"

namespace {

using engine::Animator;
using engine::LogLevel;
using Cond = Animator::Condition;

// GoogleTest builds a new fixture for each test, so the pose record starts empty. The pose
// functions capture the fixture and append to that record while frames run.
class AnimatorTest : public engine_testing::EngineTestWorld {
protected:
    // An animator with the customer's machine: Idle <-> Walk on "IsWalk", a "Wave" entered
    // from Idle on a trigger and left when "IsIdle" is set. Every pose call is recorded.
    Animator& MakeWalker() {
        Animator& a = world.CreateObject("Walker").AddComponent<Animator>();
        // The names are string literals, so the pointer captured by value stays valid after the
        // loop. The pose runs much later, during frames.
        for (const char* name : {"Idle", "Walk", "Wave"})
            a.AddState({name, [this, name](Animator&, float t) { poses.emplace_back(name, t); }});
        a.AddTransition("Idle", "Walk", {{"IsWalk", Cond::IfTrue}});
        a.AddTransition("Walk", "Idle", {{"IsWalk", Cond::IfFalse}});
        a.AddTransition("Idle", "Wave", {{"TriggerWave", Cond::Trigger}});
        a.AddTransition("Wave", "Idle", {{"IsIdle", Cond::IfTrue}});
        // Giving the bools a value makes them exist. A parameter that was never set satisfies
        // neither IfTrue nor IfFalse, and testing it logs a warning.
        a.SetBool("IsWalk", false);
        a.SetBool("IsIdle", false);
        // Set and then reset, the trigger is known to the animator but not pending, so the setup
        // alone does not send Idle to Wave.
        a.SetTrigger("TriggerWave");
        a.ResetTrigger("TriggerWave");
        return a;
    }
    std::vector<std::pair<std::string, float>> poses;
};

TEST_F(AnimatorTest, BoolsDriveTransitionsAndPosesGetTheirStateTime) {
    Animator& a = MakeWalker();
    EXPECT_EQ(a.currentState(), "") << "nothing before the first evaluation";
    // The first frame enters Idle at state time 0, and the next two pose it at 0.1 and 0.2.
    Frames(3, 0.1);
    EXPECT_EQ(a.currentState(), "Idle") << "the first state added is the default";
    // The change waits for the next frame, which already poses Walk at time 0. There is no Idle
    // pose at 0.3.
    a.SetBool("IsWalk", true);
    EXPECT_TRUE(a.GetBool("IsWalk"));
    Frames(2, 0.1);
    EXPECT_EQ(a.currentState(), "Walk");
    a.SetBool("IsWalk", false);
    Frames(1, 0.1);
    EXPECT_EQ(a.currentState(), "Idle");

    // One pose per frame, 3 + 2 + 1 = 6 in all. The state time starts again from 0 in the frame
    // that enters a state, also when that state was visited before.
    const std::vector<std::pair<std::string, float>> expected = {
        {"Idle", 0.0f}, {"Idle", 0.1f}, {"Idle", 0.2f}, {"Walk", 0.0f}, {"Walk", 0.1f}, {"Idle", 0.0f}};
    ASSERT_EQ(poses.size(), expected.size());
    for (size_t i = 0; i < poses.size(); ++i) {
        EXPECT_EQ(poses[i].first, expected[i].first) << i;
        EXPECT_NEAR(poses[i].second, expected[i].second, 1e-5f) << i;
    }
    EXPECT_NEAR(a.stateTime(), 0, 1e-6f);

    // Scaled time: half speed gives half the state time; stopped time none.
    engine::Time::setTimeScale(0.5f);
    // Two frames of 0.1 s at half speed add 0.05 each, which takes the state time from 0 to 0.1.
    // The two frames at scale 0 leave it there.
    Frames(2, 0.1);
    EXPECT_NEAR(a.stateTime(), 0.1f, 1e-5f);
    engine::Time::setTimeScale(0);
    Frames(2, 0.1);
    EXPECT_NEAR(a.stateTime(), 0.1f, 1e-5f);
}

TEST_F(AnimatorTest, TriggerIsConsumedByTheTransitionThatTakesIt) {
    Animator& a = MakeWalker();
    // Settles the machine in Idle, the one state whose transition tests the trigger.
    Frames(1);
    a.SetTrigger("TriggerWave");
    EXPECT_TRUE(a.GetTrigger("TriggerWave"));
    Frames(1);
    EXPECT_EQ(a.currentState(), "Wave");
    EXPECT_FALSE(a.GetTrigger("TriggerWave")) << "used up";
    a.SetBool("IsIdle", true);
    Frames(1);
    EXPECT_EQ(a.currentState(), "Idle");
    // With IsIdle false nothing leads out of Wave, so a trigger that was not used up would leave
    // the machine visibly stuck in Wave after these frames.
    a.SetBool("IsIdle", false);
    Frames(3);
    EXPECT_EQ(a.currentState(), "Idle") << "one trigger, one wave";

    // A trigger set where no transition tests it waits until one does.
    a.SetBool("IsWalk", true);
    // Moves to Walk before the trigger is set. Walk's single transition tests IsWalk, so the
    // trigger stays pending there.
    Frames(1);
    a.SetTrigger("TriggerWave");
    Frames(2);
    EXPECT_EQ(a.currentState(), "Walk");
    EXPECT_TRUE(a.GetTrigger("TriggerWave"));
    // The way to Wave takes two frames, one for Walk to Idle and one for Idle to Wave. The pending
    // trigger has to survive the first of them.
    a.SetBool("IsWalk", false);
    Frames(1);
    EXPECT_EQ(a.currentState(), "Idle");
    Frames(1);
    EXPECT_EQ(a.currentState(), "Wave");
    // ResetTrigger takes back a trigger before it is used.
    a.SetBool("IsIdle", true);
    // Returns to Idle. IsIdle is cleared right after it, so that a wave started by mistake could
    // not end by itself and go unnoticed.
    Frames(1);
    a.SetBool("IsIdle", false);
    a.SetTrigger("TriggerWave");
    a.ResetTrigger("TriggerWave");
    Frames(2);
    EXPECT_EQ(a.currentState(), "Idle");
}

TEST_F(AnimatorTest, QuietFramesDoNotHideALaterChangeAndTransitionsChainFrameByFrame) {
    Animator& a = world.CreateObject("Chain").AddComponent<Animator>();
    // The empty braces give a state without a pose function, which the animator accepts.
    for (const char* name : {"A", "B", "C", "D"}) a.AddState({name, {}});
    a.AddTransition("A", "B", {{"Go", Cond::IfTrue}});
    a.AddTransition("B", "C", {});  // unconditional: taken the frame after B is entered
    a.AddTransition("C", "D", {{"Go", Cond::IfTrue}});
    a.SetBool("Go", false);
    // Twenty frames without a change let the machine settle. The SetBool further down must still
    // be noticed after them.
    Frames(20);
    EXPECT_EQ(a.currentState(), "A");
    a.SetBool("Go", false);  // the same value again changes nothing
    Frames(2);
    EXPECT_EQ(a.currentState(), "A");
    // One change carries the machine through three frames: A to B because Go is true, B to C
    // without a condition, and C to D because Go is still true. Unlike a trigger, a bool is not
    // used up by the transition that tests it.
    a.SetBool("Go", true);
    Frames(1);
    EXPECT_EQ(a.currentState(), "B");
    Frames(1);
    EXPECT_EQ(a.currentState(), "C");
    Frames(1);
    EXPECT_EQ(a.currentState(), "D") << "one transition a frame, with no parameter changed in between";
    // A transition added after the machine has settled is tried too.
    a.AddTransition("D", "A", {{"Go", Cond::IfTrue}});
    // Go is still true, so the new transition holds at once without another parameter change.
    Frames(1);
    EXPECT_EQ(a.currentState(), "A");
}

TEST_F(AnimatorTest, AnyStateTransitionsLeaveEveryStateButTheirTarget) {
    // Both "Any" and the empty name stand for any state as the source. Each round adds a fresh
    // walker to the same world.
    for (const char* any : {"Any", ""}) {
        SCOPED_TRACE(any);
        poses.clear();
        Animator& a = MakeWalker();
        a.AddState({"Fall", [this](Animator&, float t) { poses.emplace_back("Fall", t); }});
        a.AddTransition(any, "Fall", {{"IsFalling", Cond::IfTrue}});
        a.AddTransition("Fall", "Idle", {{"IsFalling", Cond::IfFalse}});
        // Sets the parameter before the first frame, because the transition from any state tests
        // it from whichever state the machine is in.
        a.SetBool("IsFalling", false);
        a.SetBool("IsWalk", true);
        Frames(2, 0.1);
        ASSERT_EQ(a.currentState(), "Walk");
        a.SetBool("IsFalling", true);
        Frames(1, 0.1);
        EXPECT_EQ(a.currentState(), "Fall");
        // Fall was entered at time 0, so three more frames of 0.1 s give 0.3. If the transition
        // could also lead from Fall to itself, the time would drop to 0 in each of these frames.
        Frames(3, 0.1);
        EXPECT_EQ(a.currentState(), "Fall");
        EXPECT_NEAR(a.stateTime(), 0.3f, 1e-5f) << "not entered anew while the condition holds";
        // Stops this round's walker, so that it does not go on posing beside the one made in the
        // next round.
        a.gameObject().SetActive(false);
    }
}

TEST_F(AnimatorTest, UnknownParametersWarnOncePerNameAndReadFalse) {
    Animator& a = world.CreateObject("Lonely").AddComponent<Animator>();
    a.AddState({"Idle", {}});
    a.AddState({"Run", {}});
    // The two transitions test the same missing parameter in opposite ways, which shows that
    // missing is not treated as false. The second also needs Other, which comes after a condition
    // that has already failed.
    a.AddTransition("Idle", "Run", {{"Missing", Cond::IfTrue}});
    a.AddTransition("Idle", "Run", {{"Missing", Cond::IfFalse}, {"Other", Cond::IfTrue}});
    Frames(5);
    EXPECT_EQ(a.currentState(), "Idle") << "a parameter never set holds for neither IfTrue nor IfFalse";
    // Two different getters ask for the same unknown name, yet one warning is expected further
    // down: the record of names already reported is shared between them.
    EXPECT_FALSE(a.GetBool("Nope"));
    EXPECT_FALSE(a.GetTrigger("Nope"));
    // Counts the captured warnings that contain a piece of text. Entries of other levels are left
    // out.
    auto count = [&](const std::string& fragment) {
        int n = 0;
        for (const auto& e : log.Entries())
            if (e.level == LogLevel::Warning && e.text.find(fragment) != std::string::npos) ++n;
        return n;
    };
    EXPECT_EQ(count("Animator: no parameter \"Missing\""), 1) << LogText();
    EXPECT_EQ(count("Animator: no parameter \"Other\""), 0) << "the first failed condition ends the test";
    EXPECT_EQ(count("Animator: no parameter \"Nope\""), 1) << LogText();

    // Set once, the parameter exists and the transition works.
    a.SetBool("Missing", true);
    // With Missing true, the first transition to Run holds. The second still fails at its IfFalse
    // condition.
    Frames(1);
    EXPECT_EQ(a.currentState(), "Run");
}

TEST_F(AnimatorTest, DefaultStateAndDisabledAnimators) {
    Animator& a = MakeWalker();
    // Chosen before the first evaluation, this replaces the rule that the first state added is the
    // default.
    a.SetDefaultState("Wave");
    a.setEnabled(false);
    Frames(3);
    EXPECT_TRUE(poses.empty()) << "a disabled animator is not evaluated";
    a.setEnabled(true);
    // The first enabled frame both enters the default state and poses it, which accounts for the
    // single recorded pose.
    Frames(1);
    EXPECT_EQ(a.currentState(), "Wave");
    ASSERT_EQ(poses.size(), 1u);
}

// A crowd of animators, each moving its own bound bones; a bone deleted on its own reads as none
// from the frame after its deletion, and so does a bone that was never bound.
TEST_F(AnimatorTest, PosesMoveTheirBoundBonesAndADeletedBoneReadsAsNone) {
    // Plain pointers for the checks after the frames. Walker 5's knee is destroyed later on, so
    // that pointer must not be followed from then on.
    struct Walker {
        Animator* animator;
        engine::Transform* hip;
        engine::Transform* knee;
    };
    std::vector<Walker> crowd;
    std::vector<std::pair<bool, bool>> seen(12);  // per walker: hip and knee present at its last pose
    for (int i = 0; i < 12; ++i) {
        engine::GameObject& root = world.CreateObject("Walker " + std::to_string(i));
        engine::Transform& hip = world.CreateObject("Hip", &root.transform()).transform();
        engine::Transform& knee = world.CreateObject("Knee", &hip).transform();
        Animator& a = root.AddComponent<Animator>();
        a.BindBones({hip, knee});
        // Each pose function takes its own index by value and the shared vector by reference. The
        // vector has its full size from the start, and each walker writes to its own slot.
        a.AddState({"Idle", [&seen, i](Animator& self, float t) {
                        engine::Transform* hipBone = self.bone(0);
                        engine::Transform* kneeBone = self.bone(1);
                        seen[static_cast<size_t>(i)] = {hipBone != nullptr, kneeBone != nullptr};
                        if (hipBone) hipBone->setLocalPosition({0, t, 0});
                        if (kneeBone) kneeBone->setLocalPosition({0, 0, static_cast<float>(i)});
                        EXPECT_EQ(self.bone(2), nullptr) << "only two bones are bound";
                    }});
        crowd.push_back({&a, &hip, &knee});
    }
    // The poses get times 0, 0.1 and 0.2, and the last one leaves the hips at y = 0.2.
    Frames(3, 0.1);
    for (size_t i = 0; i < crowd.size(); ++i) {
        EXPECT_NEAR(crowd[i].hip->localPosition().y, 0.2f, 1e-5f) << i;
        EXPECT_FLOAT_EQ(crowd[i].knee->localPosition().z, static_cast<float>(i)) << i;
    }

    world.Destroy(crowd[5].knee->gameObject());
    crowd[7].animator->setEnabled(false);
    // The knee goes at the end of the first frame, so the second is the one whose pose finds no
    // bone there.
    Frames(2, 0.1);
    for (size_t i = 0; i < crowd.size(); ++i) {
        // Walker 7 is no longer evaluated, so its slot still holds what its last pose saw.
        if (i == 7) continue;
        EXPECT_TRUE(seen[i].first) << i;
        EXPECT_EQ(seen[i].second, i != 5) << i;
    }
    // Two more frames take the state time from 0.2 to 0.4.
    EXPECT_NEAR(crowd[5].hip->localPosition().y, 0.4f, 1e-5f) << "its other bone still moves";
    EXPECT_NEAR(crowd[7].hip->localPosition().y, 0.2f, 1e-5f) << "a disabled animator moves nothing";
    EXPECT_NEAR(crowd[8].hip->localPosition().y, 0.4f, 1e-5f) << "the walker after it goes on";
}

// A long chain of bones: every one is read, and any deleted one reads as none from then on
// while the rest go on.
TEST_F(AnimatorTest, EveryBoundBoneOfALongChainIsReadAndADeletedOneReadsAsNone) {
    engine::GameObject& root = world.CreateObject("Snake");
    // The animator is bound through Refs, while the test keeps plain pointers beside them. Those
    // to deleted bones must not be followed after the frames below.
    std::vector<engine::Ref<engine::Transform>> bones;
    std::vector<engine::Transform*> chain;
    engine::Transform* parent = &root.transform();
    for (int i = 0; i < 12; ++i) {
        // Each bone becomes the parent of the next, so destroying one also takes those further
        // down the chain.
        parent = &world.CreateObject("Bone " + std::to_string(i), parent).transform();
        chain.push_back(parent);
        bones.emplace_back(parent);
    }
    Animator& a = root.AddComponent<Animator>();
    a.BindBones(bones);
    std::vector<bool> present(12);
    a.AddState({"Wave", [&](Animator& self, float) {
                    for (size_t i = 0; i < 12; ++i) {
                        engine::Transform* t = self.bone(i);
                        present[i] = t != nullptr;
                        if (t) t->setLocalPosition({static_cast<float>(i), 0, 0});
                    }
                }});
    Frames(1);
    for (size_t i = 0; i < 12; ++i) {
        EXPECT_TRUE(present[i]) << i;
        EXPECT_FLOAT_EQ(chain[i]->localPosition().x, static_cast<float>(i)) << i;
    }
    // Both deletions are requested before a frame runs, and the second covers bones that the first
    // has already claimed. What remains is bones 0 to 2.
    world.Destroy(chain[10]->gameObject());  // with its child, bone 11
    world.Destroy(chain[3]->gameObject());   // with bones 4 to 11
    Frames(2);  // deleted at the end of the first
    for (size_t i = 0; i < 12; ++i) EXPECT_EQ(present[i], i < 3) << i;
}

// In one frame the agents move first, then the animators read what they did.
TEST_F(AnimatorTest, EvaluatesAfterTheNavigationAgentsHaveMoved) {
    // Created ahead of the navigation world and the agent, so the order the test asks for cannot
    // come from the order of creation.
    Animator& a = world.CreateObject("Walker").AddComponent<Animator>();  // before any navigation exists
    physics_testing::AddFloor(world);
    ASSERT_TRUE(engine::NavMeshWorld::Of(world).Build({}));
    auto& agent = world.CreateObject("Agent").AddComponent<engine::NavMeshAgent>();
    std::vector<float> seen;
    // Reads the velocity inside the pose, which captures it at the moment the animator is
    // evaluated. Reading it after the frame would prove nothing about order.
    a.AddState({"Idle", [&](Animator&, float) { seen.push_back(agent.velocity().magnitude()); }});
    ASSERT_TRUE(agent.SetDestination({5, 0, 0}));
    Frames(1);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_GT(seen[0], 0) << "the pose saw this frame's movement";
}

}  // namespace
