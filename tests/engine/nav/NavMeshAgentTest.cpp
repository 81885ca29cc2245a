/*
 * Steps a world with nav mesh agents frame by frame and checks where they are, how fast they move
 * and what they report about their path. Every test starts with a floor; obstacles go in before
 * the mesh is built, and a destination is refused while there is no mesh. An accepted destination
 * leaves a path pending, the next frame plans it, and the agent then walks frame by frame. Waiting
 * loops have a frame limit, so a stuck agent fails the test instead of hanging it. The expected
 * numbers assume 60 frames a second.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "engine/EngineTestWorld.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/nav/NavMesh.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsScene.hpp"
#include "engine/time/Time.hpp"

namespace {

using engine::LogLevel;
using engine::NavMeshAgent;
using engine::NavMeshWorld;
using engine::Quaternion;
using engine::Vector3;
using engine_testing::kFrame;
using physics_testing::AddBox;
using physics_testing::AddFloor;

// Distance on the ground plane. Height is left out because an agent's y may differ slightly from
// the y of its destination.
float Flat(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

class NavMeshAgentTest : public engine_testing::EngineTestWorld {
protected:
    void SetUp() override { AddFloor(world); }  // x, z in [-10, 10], top at y = 0

    // Kept apart from SetUp so that a test can first add its boxes, or an agent that is there
    // before the mesh. An ASSERT that fails here returns from this helper only.
    void BuildMesh() {
        std::string error;
        ASSERT_TRUE(NavMeshWorld::Of(world).Build({}, &error)) << error;
    }
    // The position is set before the component is added, because adding it puts the agent on the
    // mesh near where the object then stands.
    NavMeshAgent& AddAgent(const std::string& name, const Vector3& position, float speed = 2) {
        engine::GameObject& go = world.CreateObject(name);
        go.transform().setPosition(position);
        auto& agent = go.AddComponent<NavMeshAgent>();
        agent.speed = speed;
        return agent;
    }
    // Steps frames until `done` holds, at most `limit` frames; returns the frames stepped.
    int StepUntil(const std::function<bool()>& done, int limit) {
        int frames = 0;
        // `done` is asked before each step, so a condition that already holds costs no frames. A
        // return value equal to `limit` means it was not seen to hold in time, which is why
        // callers check for less than the limit.
        while (frames < limit && !done()) {
            Frames(1);
            ++frames;
        }
        return frames;
    }
    // An agent with no path has a remaining distance of 0 and so counts as arrived too. Ask only
    // after SetDestination has succeeded.
    static bool Arrived(const NavMeshAgent& a) { return !a.pathPending() && a.remainingDistance() < 0.01f; }
};

TEST_F(NavMeshAgentTest, WalksToItsDestinationAtItsSpeed) {
    BuildMesh();
    NavMeshAgent& agent = AddAgent("Walker", {-6, 0, 0});
    ASSERT_TRUE(agent.SetDestination({6, 0, 0}));

    Frames(60);  // speeding up takes a quarter of a second at 8 m/s^2
    const Vector3 at1 = agent.transform().position();
    Frames(120);
    const Vector3 at3 = agent.transform().position();
    // Both samples lie in the steady part of the walk: full speed is reached after 2 / 8 = 0.25 s,
    // 15 frames, and 120 frames are 2 s, so 4 m.
    EXPECT_NEAR(Flat(at1, at3), 4.0f, 0.05f) << "2 m/s for 2 s";
    EXPECT_NEAR(agent.velocity().magnitude(), 2.0f, 0.02f);
    EXPECT_GT(agent.velocity().x, 1.9f);
    EXPECT_NEAR(at3.z, 0, 0.01f);
    EXPECT_NEAR(at3.y, 0, 0.1f) << "standing on the floor's top";

    const int more = StepUntil([&] { return Arrived(agent); }, 600);
    EXPECT_LT(more, 600);
    // 12 m at 2 m/s, plus speeding up and braking.
    EXPECT_GE(180 + more, 6 * 60);
    // The 180 frames already stepped are added, so the whole walk must take between 360 and 420
    // frames.
    EXPECT_LE(180 + more, 7 * 60);
    EXPECT_NEAR(agent.transform().position().x, 6, 0.01f);
    EXPECT_NEAR(agent.transform().position().z, 0, 0.01f);
    // Arriving does not drop the path; only the velocity falls to zero.
    EXPECT_TRUE(agent.hasPath());
    Frames(10);
    EXPECT_EQ(agent.velocity(), Vector3{}) << "it stands at the end";
}

TEST_F(NavMeshAgentTest, PathIsPendingUntilTheNextStepThenRemainingDistanceShrinksToZero) {
    BuildMesh();
    NavMeshAgent& agent = AddAgent("Walker", {-6, 0, 0});
    EXPECT_EQ(agent.remainingDistance(), 0) << "no path yet";
    ASSERT_TRUE(agent.SetDestination({6, 0, 0}));
    EXPECT_TRUE(agent.pathPending());
    // While the path is pending its length is unknown. Infinity keeps a caller's "close enough"
    // test from passing early, which the 0 of an agent without a path would let through.
    EXPECT_EQ(agent.remainingDistance(), std::numeric_limits<float>::infinity());

    Frames(1);
    EXPECT_FALSE(agent.pathPending());
    EXPECT_TRUE(agent.hasPath());
    EXPECT_NEAR(agent.remainingDistance(), 12.0f, 0.05f);
    // Nothing stands in the way, so the path is a straight line and its length equals the ground
    // distance.
    EXPECT_NEAR(agent.remainingDistance(), Flat(agent.transform().position(), agent.destination()), 1e-3f);

    float last = agent.remainingDistance();
    // At 2 m/s a frame covers about 0.033 m, so the 0.1 m band from 0.5 to 0.6 cannot be stepped
    // over; both flags have to be set on the way in.
    bool sawJustAbove = false, sawBelow = false;
    for (int i = 0; i < 600 && agent.remainingDistance() > 0; ++i) {
        Frames(1);
        const float r = agent.remainingDistance();
        // Strictly less on each frame: a distance that stalls or grows before reaching 0 ends the
        // test.
        ASSERT_LT(r, last) << "frame " << i;
        if (r >= 0.5f && r < 0.6f) sawJustAbove = true;
        if (r < 0.5f) sawBelow = true;
        last = r;
    }
    EXPECT_TRUE(sawJustAbove);
    EXPECT_TRUE(sawBelow);
    EXPECT_EQ(agent.remainingDistance(), 0);
}

// The remaining distance is the path's true length, so a caller's "below 0.5" test can tell
// 0.5 apart from just under it.
TEST_F(NavMeshAgentTest, RemainingDistanceIsTheExactLengthOfTheWalk) {
    BuildMesh();
    engine::Time::setTimeScale(0);  // nobody moves; paths are still planned
    struct Case {
        float distance;
        bool below;
    };
    // 0.5 is held exactly by a float, and so are 1.5 and their difference, so 0.5 must not come
    // out just below itself. 0.49 must count as below.
    for (const Case c : {Case{0.5f, false}, Case{0.49f, true}, Case{3.25f, false}}) {
        SCOPED_TRACE(c.distance);
        NavMeshAgent& agent = AddAgent("Still", {1, 0, 1});
        ASSERT_TRUE(agent.SetDestination({1, 0, 1 + c.distance}));
        Frames(1);
        EXPECT_FALSE(agent.pathPending());
        EXPECT_FLOAT_EQ(agent.remainingDistance(), c.distance);
        EXPECT_EQ(agent.remainingDistance() < 0.5f, c.below);
        // The next case starts on the same spot, so this agent is taken out of the world first.
        agent.gameObject().SetActive(false);
    }
}

// Each way of holding an agent keeps it where it is while it holds; the stopped flag and the
// time scale let it walk on afterwards, a cleared path does not.
TEST_F(NavMeshAgentTest, StoppedResetAndFrozenTimeHoldTheAgent) {
    // `hold` is applied in mid-walk and `release` undoes it; `walksOn` says whether the agent
    // should then carry on with no new destination.
    struct Case {
        const char* name;
        std::function<void(NavMeshAgent&)> hold, release;
        bool walksOn;
    };
    const Case cases[] = {
        {"isStopped", [](NavMeshAgent& a) { a.setIsStopped(true); },
         [](NavMeshAgent& a) { a.setIsStopped(false); }, true},
        {"time scale 0", [](NavMeshAgent&) { engine::Time::setTimeScale(0); },
         [](NavMeshAgent&) { engine::Time::setTimeScale(1); }, true},
        {"ResetPath", [](NavMeshAgent& a) { a.ResetPath(); }, [](NavMeshAgent&) {}, false},
    };
    BuildMesh();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshAgent& agent = AddAgent(c.name, {-6, 0, 0});
        ASSERT_TRUE(agent.SetDestination({6, 0, 0}));
        Frames(30);
        c.hold(agent);
        // Taken right after the hold with no frame between, so even one frame of drift would break
        // the exact comparison below.
        const Vector3 held = agent.transform().position();
        const float remaining = agent.remainingDistance();
        Frames(30);
        EXPECT_EQ(agent.transform().position(), held);
        if (std::string(c.name) == "ResetPath") {
            EXPECT_FALSE(agent.hasPath());
            EXPECT_FALSE(agent.pathPending());
            EXPECT_EQ(agent.remainingDistance(), 0);
        } else {
            EXPECT_TRUE(agent.hasPath());
            EXPECT_FLOAT_EQ(agent.remainingDistance(), remaining);
        }
        // Velocity is checked for this way of holding only; the other two make no claim about it.
        if (std::string(c.name) == "isStopped") {
            EXPECT_EQ(agent.velocity(), Vector3{});
        }
        c.release(agent);
        Frames(30);
        // From standing, 15 frames of speeding up cover about 0.25 m and 15 more at 2 m/s cover
        // 0.5 m, so a walking agent gains some 0.75 m and clears the 0.5 m mark.
        EXPECT_EQ(agent.transform().position().x > held.x + 0.5f, c.walksOn);
        agent.gameObject().SetActive(false);
    }
}

TEST_F(NavMeshAgentTest, TeleportedAgentWarpsAndWalksOnFromThere) {
    BuildMesh();
    NavMeshAgent& agent = AddAgent("Walker", {-6, 0, 0});
    ASSERT_TRUE(agent.SetDestination({6, 0, 0}));
    Frames(30);

    // Writes the transform behind the agent's back. The next step has to notice, take the new
    // place as its start and plan again to the same destination, all in one frame.
    agent.transform().setPosition({0, 0, 5});
    Frames(1);
    EXPECT_FALSE(agent.pathPending());
    EXPECT_LT(Flat(agent.transform().position(), {0, 0, 5}), 2.0f / 60 + 1e-3f)
        << "one frame's walk from there";
    // From (0, 5) to (6, 0) is the square root of 61, about 7.81 m, so the old path's length must
    // be gone.
    EXPECT_NEAR(agent.remainingDistance(), Flat({0, 0, 5}, {6, 0, 0}), 0.05f);
    EXPECT_LT(StepUntil([&] { return Arrived(agent); }, 600), 600);
    EXPECT_LT(Flat(agent.transform().position(), {6, 0, 0}), 0.01f);

    // A pooled agent: put away, moved while inactive, taken out again.
    agent.gameObject().SetActive(false);
    agent.transform().setPosition({-3, 0, -7});
    agent.gameObject().SetActive(true);
    // Switching the object off and on must not bring back the earlier walk; it needs a new
    // destination.
    EXPECT_FALSE(agent.hasPath()) << "deactivation drops the path";
    ASSERT_TRUE(agent.SetDestination({-3, 0, 7}));
    Frames(1);
    EXPECT_NEAR(agent.remainingDistance(), 14.0f, 0.05f);
    EXPECT_LT(Flat(agent.transform().position(), {-3, 0, -7}), 0.05f);

    // Warp by call does the same at once; off the mesh it refuses and changes nothing.
    EXPECT_TRUE(agent.Warp({3, 0, -7}));
    // Warp keeps the destination but makes the path pending again, to be planned from the new
    // place on the next frame.
    EXPECT_TRUE(agent.pathPending());
    EXPECT_LT(Flat(agent.transform().position(), {3, 0, -7}), 1e-4f);
    EXPECT_FALSE(agent.Warp({40, 0, 0}));
    EXPECT_LT(Flat(agent.transform().position(), {3, 0, -7}), 1e-4f);
    Frames(1);
    // The refused warp left both place and destination as they were: from (3, -7) to (-3, 7) is
    // about 15.23 m.
    EXPECT_NEAR(agent.remainingDistance(), Flat({3, 0, -7}, {-3, 0, 7}), 0.05f);
}

TEST_F(NavMeshAgentTest, AgentsCrossingDoNotOverlap) {
    struct Case {
        const char* name;
        Vector3 aFrom, aTo, bFrom, bTo;
    };
    // In the last case B is sent to where it already stands, so it must be there at the end even
    // if A pushes it aside on the way past.
    const Case cases[] = {
        {"head on", {-5, 0, 0}, {5, 0, 0}, {5, 0, 0}, {-5, 0, 0}},
        {"across", {-5, 0, 0}, {5, 0, 0}, {0, 0, -5}, {0, 0, 5}},
        {"one standing in the way", {-5, 0, 0}, {5, 0, 0}, {0, 0, 0}, {0, 0, 0}},
    };
    BuildMesh();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NavMeshAgent& a = AddAgent("A", c.aFrom);
        NavMeshAgent& b = AddAgent("B", c.bFrom);
        ASSERT_TRUE(a.SetDestination(c.aTo));
        ASSERT_TRUE(b.SetDestination(c.bTo));
        float closest = std::numeric_limits<float>::max();
        int frames = 0;
        // Both have to count as arrived after the same frame; one that is pushed off its goal
        // keeps the loop running.
        for (; frames < 900 && !(Arrived(a) && Arrived(b)); ++frames) {
            Frames(1);
            closest = std::min(closest, Flat(a.transform().position(), b.transform().position()));
        }
        EXPECT_LT(frames, 900) << "both get where they are going";
        // Two agents just touching are 0.6 m apart, so this allows an overlap of up to 0.05 m. The
        // upper limit below makes sure they came near each other at all, since a wide detour would
        // pass this check without testing anything.
        EXPECT_GT(closest, 0.55f) << "two radii of 0.3 m";
        EXPECT_LT(closest, 1.5f) << "they did meet";
        a.gameObject().SetActive(false);
        b.gameObject().SetActive(false);
    }
}

TEST_F(NavMeshAgentTest, AgentsStartingOnOnePointEaseApartWithoutJumping) {
    // Two customers coming out of the same door in the same moment: they part over a few
    // frames, neither ever moving faster than twice its walking speed.
    BuildMesh();
    NavMeshAgent& a = AddAgent("A", {-5, 0, 0});
    // One centimetre apart, far less than the 0.6 m of two radii, so they start deep inside each
    // other.
    NavMeshAgent& b = AddAgent("B", {-5, 0, 0.01f});
    ASSERT_TRUE(a.SetDestination({5, 0, -1}));
    ASSERT_TRUE(b.SetDestination({5, 0, 1}));
    Vector3 lastA = a.transform().position(), lastB = b.transform().position();
    float fastest = 0, farthest = 0;
    for (int frame = 0; frame < 600 && !(Arrived(a) && Arrived(b)); ++frame) {
        Frames(1);
        const Vector3 pa = a.transform().position(), pb = b.transform().position();
        const float perFrame = std::max(Flat(pa, lastA), Flat(pb, lastB));
        // Speed is worked out from the change in position, so a push that moves an agent is
        // counted together with its walking.
        fastest = std::max(fastest, perFrame / static_cast<float>(kFrame));
        farthest = std::max(farthest, Flat(pa, pb));
        lastA = pa;
        lastB = pb;
    }
    EXPECT_TRUE(Arrived(a) && Arrived(b));
    EXPECT_LE(fastest, 2 * 2.0f + 0.01f) << "metres a second, at a walking speed of 2";
    EXPECT_GT(farthest, 0.6f) << "they did part";
}

TEST_F(NavMeshAgentTest, WalksAroundAnObstacleNeverThroughIt) {
    // The wall covers x from -2 to 2 and z from -0.5 to 0.5, straight across the line between
    // start and goal. It has to stand before the mesh is built, or the mesh would know nothing of
    // it.
    AddBox(world, "Wall", {0, 0.5f, 0}, {4, 1, 1});
    BuildMesh();
    NavMeshAgent& agent = AddAgent("Walker", {0, 0, -3});
    ASSERT_TRUE(agent.SetDestination({0, 0, 3}));
    for (int i = 0; i < 600 && !Arrived(agent); ++i) {
        Frames(1);
        const Vector3 p = agent.transform().position();
        // Distance from the agent's centre to the wall's rectangle: how far it is outside on each
        // axis, then the hypotenuse. At (2.3, 0.9) that is 0.3 and 0.4, so 0.5; inside the wall it
        // is 0.
        const float clearance =
            std::hypot(std::max(0.0f, std::fabs(p.x) - 2), std::max(0.0f, std::fabs(p.z) - 0.5f));
        // The agent radius is 0.3 m, which leaves 0.03 m of slack for cutting corners.
        ASSERT_GT(clearance, 0.27f) << "within the agent radius of the wall at frame " << i;
    }
    EXPECT_LT(Flat(agent.transform().position(), {0, 0, 3}), 0.01f);
}

TEST_F(NavMeshAgentTest, UnreachableOrFarDestinations) {
    // The island covers x from 17 to 23 with its top at floor height. The floor ends at x = 10, so
    // a 7 m gap separates the two.
    AddBox(world, "Island", {20, -0.5f, 0}, {6, 1, 6});
    BuildMesh();
    NavMeshAgent& agent = AddAgent("Walker", {0, 0, 0});

    // Off every mesh: refused, nothing pending.
    EXPECT_FALSE(agent.SetDestination({60, 0, 0}));
    EXPECT_FALSE(agent.pathPending());
    EXPECT_FALSE(agent.hasPath());

    // On a part of the mesh no walk reaches: the agent goes as near as it can and arrives there.
    ASSERT_TRUE(agent.SetDestination({20, 0, 0}));
    // The destination stays the point asked for, even though the path ends short of it.
    EXPECT_NEAR(agent.destination().x, 20, 0.01f);
    EXPECT_LT(StepUntil([&] { return Arrived(agent); }, 600), 600);
    // The floor's edge at 10 less the agent radius of 0.3 gives 9.7. Arrived holds there because
    // the remaining distance runs to the end of the path, not to the destination.
    EXPECT_NEAR(agent.transform().position().x, 9.7f, 0.15f);
}

TEST_F(NavMeshAgentTest, StopsTheStoppingDistanceShortOfTheEnd) {
    BuildMesh();
    NavMeshAgent& agent = AddAgent("Walker", {-6, 0, 0});
    agent.stoppingDistance = 1.5f;
    ASSERT_TRUE(agent.SetDestination({6, 0, 0}));
    // A fixed number of frames, because Arrived would not become true: the remaining distance is
    // measured to the end of the path and stays at 1.5. The agent stops at 6 - 1.5 = 4.5.
    Frames(600);
    EXPECT_NEAR(agent.transform().position().x, 4.5f, 0.02f);
    EXPECT_NEAR(agent.remainingDistance(), 1.5f, 0.02f);
    EXPECT_EQ(agent.velocity(), Vector3{});
}

TEST_F(NavMeshAgentTest, TurnsTowardItsMovementAtItsAngularSpeed) {
    BuildMesh();
    NavMeshAgent& agent = AddAgent("Turner", {0, 0, 0});  // faces +z
    NavMeshAgent& fixed = AddAgent("Fixed", {0, 0, -6});
    fixed.updateRotation = false;
    ASSERT_TRUE(agent.SetDestination({6, 0, 0}));  // along +x, a quarter turn
    ASSERT_TRUE(fixed.SetDestination({6, 0, -6}));

    Frames(1);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), agent.transform().rotation()), 2.0f, 0.01f)
        << "120 degrees per second for a sixtieth of a second";
    Frames(29);
    // 30 frames in all at 2 degrees each make 60. The quarter turn is done after 45 frames, so
    // after 60 the agent faces +x.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), agent.transform().rotation()), 60.0f, 0.1f);
    Frames(30);
    EXPECT_NEAR(agent.transform().forward().x, 1.0f, 1e-3f);
    // Compared exactly: with updateRotation off, the walk must not touch the rotation at all.
    EXPECT_EQ(fixed.transform().rotation(), Quaternion::identity());
}

TEST_F(NavMeshAgentTest, IsPutOnTheMeshWhenEnabledOrWhenTheMeshIsBuilt) {
    // Added before there is a mesh and 0.8 m above the floor; building the mesh has to find agents
    // already in the world and set them down.
    NavMeshAgent& early = AddAgent("Early", {-2, 0.8f, 0});
    EXPECT_FALSE(early.SetDestination({2, 0, 0})) << "no mesh yet";
    BuildMesh();
    EXPECT_NEAR(early.transform().position().y, 0, 0.1f) << "the build puts it on the floor";
    EXPECT_NEAR(early.transform().position().x, -2, 1e-4f);

    NavMeshAgent& late = AddAgent("Late", {3, 1.2f, 3});
    // No frame has been stepped: adding the component is enough to bring the agent down to the
    // mesh.
    EXPECT_NEAR(late.transform().position().y, 0, 0.1f);
    EXPECT_TRUE(late.SetDestination({3, 0, -3}));

    // Too far from the mesh to be put on it, so it stays where it is, logs a warning naming the
    // object and refuses destinations.
    NavMeshAgent& lost = AddAgent("Lost", {40, 0, 40});
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Lost\" is not near the nav mesh")) << LogText();
    EXPECT_FALSE(lost.SetDestination({0, 0, 0}));
    // Moved onto the mesh by code, it stands on it from the next step.
    lost.transform().setPosition({5, 0, 5});
    Frames(1);
    EXPECT_TRUE(lost.SetDestination({0, 0, 0}));

    // Disables the component while its object stays active. That drops the path, refuses new
    // destinations and leaves the object standing where it was.
    late.setEnabled(false);
    EXPECT_FALSE(late.hasPath());
    EXPECT_FALSE(late.SetDestination({0, 0, 0}));
    const Vector3 parked = late.transform().position();
    Frames(30);
    EXPECT_EQ(late.transform().position(), parked);
}

}  // namespace
