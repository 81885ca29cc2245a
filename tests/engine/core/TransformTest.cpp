// Transform: local pose relative to the parent, world pose through the parent chain, and
// re-parenting with and without keeping the world pose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/LifecycleProbe.hpp"

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using engine_testing::EngineTestWorld;
using engine_testing::Journal;
using engine_testing::Probe;

// Compares component by component, so a failure shows which axis is off. The default tolerance of
// 0.0001 absorbs float rounding in positions and directions; checks of Euler angles pass a wider
// one, because turning a quaternion back into angles loses more precision.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Looks at the angle between the two rotations instead of their four components, so one small
// bound covers a difference about any axis.
void ExpectSameRotation(const Quaternion& a, const Quaternion& b) {
    EXPECT_NEAR(Quaternion::Angle(a, b), 0, 0.05f);
}

using TransformTest = EngineTestWorld;

// One parent pose, a child's position in it and the world position that must come out: childLocal
// times parentScale, turned by parentEuler, then moved by parentPosition.
struct PoseCase {
    Vector3 parentPosition;
    Vector3 parentEuler;
    Vector3 parentScale;
    Vector3 childLocal;
    Vector3 childWorld;
};

TEST_F(TransformTest, WorldPoseFollowsTheParent) {
    // First row traced: (1,0,0) scaled by 2 is (2,0,0), the 90 degree yaw turns it to (0,0,-2),
    // and adding (1,2,3) gives (1,2,1). The last row has no scaling: (0,0,2) turned by -90 is
    // (-2,0,0), raised by 1 to (-2,1,0).
    const PoseCase cases[] = {
        {{1, 2, 3}, {0, 90, 0}, {2, 2, 2}, {1, 0, 0}, {1, 2, 1}},    // yaw turns +x toward -z
        {{0, 0, 0}, {90, 0, 0}, {1, 1, 1}, {0, 0, 1}, {0, -1, 0}},   // pitch tilts forward down
        {{5, 0, 0}, {0, 180, 0}, {1, 3, 1}, {0, 1, 1}, {5, 3, -1}},  // scale before rotation
        {{0, 1, 0}, {0, -90, 0}, {1, 1, 1}, {0, 0, 2}, {-2, 1, 0}},  // negative yaw turns left
    };
    for (const PoseCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "child local (" << c.childLocal.x << "," << c.childLocal.y << ","
                                        << c.childLocal.z << ")");
        GameObject& parent = world.CreateObject("Parent");
        parent.transform().setLocalPosition(c.parentPosition);
        parent.transform().setLocalEulerAngles(c.parentEuler);
        parent.transform().setLocalScale(c.parentScale);
        GameObject& child = world.CreateObject("Child", &parent.transform());
        // Turned about two axes, so that multiplying the parent's and the child's rotation in the
        // wrong order would give a different result.
        Quaternion childTurn = Quaternion::Euler(10, 20, 0);
        child.transform().setLocalPosition(c.childLocal);
        child.transform().setLocalRotation(childTurn);

        ExpectNear(child.transform().position(), c.childWorld);
        ExpectNear(parent.transform().TransformPoint(c.childLocal), c.childWorld);
        // Both point conversions must agree with the child's own position. The inverse divides by
        // the scale, so no row has a zero in parentScale.
        ExpectNear(parent.transform().InverseTransformPoint(c.childWorld), c.childLocal);
        ExpectSameRotation(child.transform().rotation(), Quaternion::Euler(c.parentEuler) * childTurn);
        // The child's own scale is left alone, so only the parent's shows. With (1,3,1) the result
        // is still expected to be exactly that although the child is turned.
        ExpectNear(child.transform().lossyScale(), c.parentScale);
    }
}

TEST_F(TransformTest, GrandparentChainComposes) {
    GameObject& a = world.CreateObject("A");
    a.transform().setPosition({10, 0, 0});
    a.transform().setEulerAngles({0, 90, 0});
    GameObject& b = world.CreateObject("B", &a.transform());
    b.transform().setLocalPosition({0, 0, 1});  // one unit along A's forward: world +x
    b.transform().setLocalEulerAngles({0, 90, 0});
    GameObject& c = world.CreateObject("C", &b.transform());
    c.transform().setLocalPosition({0, 0, 1});  // one unit along B's forward: world -z
    // B stands at 10 + 1 on x. Its two yaws of 90 add up to 180, so its forward is -z, which puts
    // C one unit further along -z. C has no turn of its own and faces the same way.
    ExpectNear(b.transform().position(), {11, 0, 0});
    ExpectNear(c.transform().position(), {11, 0, -1});
    ExpectNear(c.transform().forward(), {0, 0, -1});
}

TEST_F(TransformTest, SettingTheWorldPoseUnderAParentReadsBack) {
    GameObject& parent = world.CreateObject("Parent");
    parent.transform().SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(30, 60, 10));
    parent.transform().setLocalScale({2, 1, 0.5f});
    GameObject& child = world.CreateObject("Child", &parent.transform());
    Quaternion target = Quaternion::Euler(-20, 135, 5);
    // World values have to be converted to local ones through the parent's offset, tilt and uneven
    // scale, and must come back unchanged when read through the same chain.
    child.transform().SetPositionAndRotation({-4, 5, 6}, target);
    ExpectNear(child.transform().position(), {-4, 5, 6});
    ExpectSameRotation(child.transform().rotation(), target);
    // Angles are read back from 0 up to 360, so the pitch of -20 appears as 340.
    ExpectNear(child.transform().eulerAngles(), {340, 135, 5}, 0.05f);
}

TEST_F(TransformTest, DirectionsFollowTheRotation) {
    Transform& t = world.CreateObject("Eye").transform();
    t.setEulerAngles({0, 90, 0});
    ExpectNear(t.forward(), {1, 0, 0});
    ExpectNear(t.right(), {0, 0, -1});
    ExpectNear(t.up(), {0, 1, 0});
    // Turning about the world x axis would leave the forward vector (1,0,0) where it is, so the
    // next check tells a local turn from a world one. The right vector is the axis itself and must
    // not move.
    t.RotateLocal(Vector3::right(), 90);  // about its own x axis: tilts down
    ExpectNear(t.forward(), {0, -1, 0});
    ExpectNear(t.right(), {0, 0, -1});
}

TEST_F(TransformTest, LocalEulerAnglesRoundTrip) {
    Transform& t = world.CreateObject("Turned").transform();
    t.setLocalEulerAngles({30, 45, 10});
    ExpectNear(t.localEulerAngles(), {30, 45, 10}, 0.01f);
    // Negative angles come back with 360 added: -30 as 330 and -45 as 315. The pitch stays well
    // inside 90 degrees either way, where a rotation has just one such set of angles.
    t.setLocalEulerAngles({-30, -45, 0});
    ExpectNear(t.localEulerAngles(), {330, 315, 0}, 0.01f);
}

struct ReparentCase {
    bool worldPositionStays;
    Vector3 local;
    Vector3 world;
};

TEST_F(TransformTest, SetParentKeepsTheWorldOrTheLocalPose) {
    // The parent is at (1,0,0), yawed by 90 and scaled by 2. Keeping the world pose, the offset
    // (2,0,0) lies along the parent's forward, (0,0,2), and halves to (0,0,1). Keeping the local
    // pose, (3,0,0) doubles to (6,0,0), turns to (0,0,-6) and ends at (1,0,-6).
    const ReparentCase cases[] = {{true, {0, 0, 1}, {3, 0, 0}}, {false, {3, 0, 0}, {1, 0, -6}}};
    for (const ReparentCase& c : cases) {
        SCOPED_TRACE(c.worldPositionStays ? "keeping the world pose" : "keeping the local pose");
        GameObject& parent = world.CreateObject("Parent");
        parent.transform().SetPositionAndRotation({1, 0, 0}, Quaternion::Euler(0, 90, 0));
        parent.transform().setLocalScale({2, 2, 2});
        GameObject& item = world.CreateObject("Item");
        item.transform().setPosition({3, 0, 0});

        item.transform().SetParent(&parent.transform(), c.worldPositionStays);
        EXPECT_EQ(item.transform().parent(), &parent.transform());
        EXPECT_EQ(parent.transform().childCount(), 1);
        ExpectNear(item.transform().localPosition(), c.local);
        ExpectNear(item.transform().position(), c.world);
        if (c.worldPositionStays) {
            // To stay at 1 in the world under a parent scaled by 2, the local scale must have
            // become one half, and the local rotation must cancel the parent's yaw.
            ExpectNear(item.transform().lossyScale(), {1, 1, 1});
            ExpectSameRotation(item.transform().rotation(), Quaternion::identity());
        } else {
            ExpectNear(item.transform().lossyScale(), {2, 2, 2});
        }

        Vector3 before = item.transform().position();
        // Leaving the parent with the world pose kept must not move the item, whichever way it was
        // attached.
        item.transform().SetParent(nullptr, true);
        EXPECT_EQ(parent.transform().childCount(), 0);
        ExpectNear(item.transform().position(), before);
    }
}

TEST_F(TransformTest, AnObjectCannotBecomeItsOwnDescendant) {
    GameObject& a = world.CreateObject("A");
    GameObject& b = world.CreateObject("B", &a.transform());
    // Both calls would close a loop in the parent chain, and a walk up to the root would never
    // end. They are ignored without an exception: A stays a root and B stays its child.
    a.transform().SetParent(&b.transform());
    a.transform().SetParent(&a.transform());
    EXPECT_EQ(a.transform().parent(), nullptr);
    EXPECT_EQ(b.transform().parent(), &a.transform());
}

TEST_F(TransformTest, MovingUnderAnInactiveParentDeactivates) {
    Journal journal;
    GameObject& pool = world.CreateObject("Pool");
    pool.SetActive(false);
    GameObject& npc = world.CreateObject("Npc");
    npc.AddComponent<Probe>(journal, "Npc");
    // Drops whatever adding the probe to an active object wrote, so that only the effects of
    // re-parenting are compared below.
    journal.Clear();
    npc.transform().SetParent(&pool.transform());
    EXPECT_FALSE(npc.activeInHierarchy());
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Npc:OnDisable"}));
    // The object's own active flag was never touched, so leaving the inactive pool is enough to
    // enable it again. Both notifications arrive inside SetParent, with no frame run in between.
    npc.transform().SetParent(nullptr);
    EXPECT_TRUE(npc.activeInHierarchy());
    EXPECT_EQ(journal.lines, (std::vector<std::string>{"Npc:OnDisable", "Npc:OnEnable"}));
}

}  // namespace
