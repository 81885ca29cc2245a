#include <gtest/gtest.h>

#include <string>

#include "engine/EngineTestWorld.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsScene.hpp"
#include "engine/time/Time.hpp"

namespace {

using engine::ForceMode;
using engine::Physics;
using engine::PhysicsWorld;
using engine::Rigidbody;
using engine::Vector3;
using physics_testing::AddBodyBox;
using physics_testing::AddBox;
using physics_testing::AddFloor;

class RigidbodyTest : public engine_testing::EngineTestWorld {
protected:
    static float Height(const Rigidbody& body) { return body.transform().position().y; }
};

TEST_F(RigidbodyTest, FallsUnderGravityAndComesToRestOnAStaticBox) {
    AddFloor(world);
    Rigidbody& body = AddBodyBox(world, "Crate", {0, 3, 0});

    // Half a second is 25 steps of 1/50 s; the integrator moves by g dt^2 n(n+1)/2 in n steps.
    Frames(30);
    EXPECT_NEAR(Height(body), 3.0f - 9.81f * 0.02f * 0.02f * 25 * 26 / 2, 0.02f);
    EXPECT_NEAR(body.velocity().y, -9.81f * 0.5f, 0.05f);

    Frames(150);
    EXPECT_NEAR(Height(body), 0.5f, 0.02f);
    EXPECT_NEAR(body.velocity().magnitude(), 0.0f, 0.05f);
    EXPECT_NEAR(body.transform().position().x, 0.0f, 1e-3f);
}

TEST_F(RigidbodyTest, StepsFollowScaledTimeAndStopWhileItIsFrozen) {
    Rigidbody& body = AddBodyBox(world, "Crate", {0, 10, 0});
    engine::Time::setTimeScale(0);
    Frames(60);
    EXPECT_EQ(Height(body), 10.0f);
    EXPECT_EQ(body.velocity(), Vector3::zero());

    // At half speed one second of frames is half a second of simulation.
    engine::Time::setTimeScale(0.5f);
    Frames(60);
    EXPECT_NEAR(body.velocity().y, -9.81f * 0.5f, 0.05f);
}

TEST_F(RigidbodyTest, AKinematicBodyHoldsStillUntilSwitchedBack) {
    Rigidbody& body = AddBodyBox(world, "Held", {0, 5, 0});
    body.setIsKinematic(true);
    Frames(60);
    EXPECT_EQ(Height(body), 5.0f);

    // It follows its Transform while kinematic.
    body.transform().setPosition({1, 6, 0});
    Frames(10);
    EXPECT_EQ(body.transform().position(), (Vector3{1, 6, 0}));

    body.setIsKinematic(false);
    EXPECT_FALSE(body.isKinematic());
    Frames(30);
    EXPECT_LT(Height(body), 5.0f);
    EXPECT_LT(body.velocity().y, -4.0f);

    body.setIsKinematic(true);
    const float stopped = Height(body);
    Frames(30);
    EXPECT_EQ(Height(body), stopped);
}

TEST_F(RigidbodyTest, AKinematicBodyPushesADynamicOne) {
    AddFloor(world);
    Rigidbody& pusher = AddBodyBox(world, "Pusher", {-2, 0.5f, 0});
    pusher.setIsKinematic(true);
    Rigidbody& crate = AddBodyBox(world, "Crate", {0, 0.5f, 0});
    for (int i = 0; i < 60; ++i) {
        pusher.transform().setPosition({-2 + 2.0f * static_cast<float>(i) / 60.0f, 0.5f, 0});
        Frames(1);
    }
    EXPECT_GT(crate.transform().position().x, 0.5f);
}

TEST_F(RigidbodyTest, ABodyRidesAKinematicPlatformTheGameMoves) {
    // The platform moves at 1.2 m/s; friction carries the crate along only if the step knows
    // how fast the platform goes, not just where it has been put.
    Rigidbody& platform = AddBodyBox(world, "Platform", {0, -0.5f, 0});
    platform.GetComponent<engine::BoxCollider>()->size = {6, 1, 6};
    platform.setIsKinematic(true);
    Rigidbody& crate = AddBodyBox(world, "Crate", {0, 0.5f, 0});
    Frames(30);
    ASSERT_NEAR(Height(crate), 0.5f, 0.02f);
    for (int i = 1; i <= 60; ++i) {
        platform.transform().setPosition({0.02f * static_cast<float>(i), -0.5f, 0});
        Frames(1);
    }
    EXPECT_GT(crate.transform().position().x, 0.8f);
    EXPECT_NEAR(Height(crate), 0.5f, 0.05f);
}

struct ForceCase {
    std::string name;
    ForceMode mode;
    float mass;
    float push;        // along z
    float rightAway;   // speed read straight after the call
    float afterAStep;  // speed once the simulation has stepped a few times
};

class RigidbodyForce : public RigidbodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(RigidbodyForce, ChangesTheVelocityAsTheModeSays) {
    Rigidbody& body = AddBodyBox(world, "Thrown", {0, 50, 0});
    body.setMass(GetParam().mass);
    body.AddForce(Vector3::forward() * GetParam().push, GetParam().mode);
    EXPECT_NEAR(body.velocity().z, GetParam().rightAway, 1e-4f);
    Frames(3);  // two steps of 1/50 s
    EXPECT_NEAR(body.velocity().z, GetParam().afterAStep, 1e-3f);
    EXPECT_LT(body.velocity().y, 0.0f);  // and gravity still pulls it down
    Frames(30);
    EXPECT_NEAR(body.velocity().z, GetParam().afterAStep, 1e-3f);  // a force acts for one step only
    EXPECT_GT(body.transform().position().z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, RigidbodyForce,
    ::testing::Values(ForceCase{"ImpulseOfFourOnOneKilogram", ForceMode::Impulse, 1, 4, 4, 4},
                      ForceCase{"ImpulseOfFourOnTwoKilograms", ForceMode::Impulse, 2, 4, 2, 2},
                      ForceCase{"VelocityChangeIgnoresMass", ForceMode::VelocityChange, 2, 4, 4, 4},
                      ForceCase{"ForceActsDuringTheNextStep", ForceMode::Force, 1, 50, 0, 50 * 0.02f},
                      ForceCase{"ForceOnTwoKilograms", ForceMode::Force, 2, 50, 0, 25 * 0.02f}),
    [](const auto& test) { return test.param.name; });

TEST_F(RigidbodyTest, AThrowRightAfterLettingGoFliesFromRest) {
    Rigidbody& item = AddBodyBox(world, "Item", {0, 2, 0});
    item.setIsKinematic(true);
    item.AddForce(Vector3::forward() * 4, ForceMode::Impulse);  // ignored while held
    EXPECT_EQ(item.velocity(), Vector3::zero());
    Frames(5);
    EXPECT_EQ(item.transform().position(), (Vector3{0, 2, 0}));

    // Let go and thrown in the same frame, with an impulse of magnitude 4 along (3, 0, 4).
    item.setIsKinematic(false);
    item.AddForce(Vector3{3, 0, 4}.normalized() * 4, ForceMode::Impulse);
    Frames(3);
    EXPECT_NEAR(item.velocity().x, 2.4f, 1e-3f);
    EXPECT_NEAR(item.velocity().z, 3.2f, 1e-3f);
    EXPECT_GT(item.transform().position().z, 0.1f);
}

TEST_F(RigidbodyTest, VelocityAndGravityCanBeSet) {
    Rigidbody& body = AddBodyBox(world, "Drifter", {0, 10, 0});
    body.setUseGravity(false);
    body.setVelocity({1, 0, 0});
    Frames(60);  // 50 steps: one second
    EXPECT_NEAR(body.transform().position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(Height(body), 10.0f, 1e-4f);
    EXPECT_EQ(body.velocity(), (Vector3{1, 0, 0}));

    body.setAngularVelocity({0, 2, 0});
    Frames(6);
    EXPECT_NEAR(body.angularVelocity().y, 2.0f, 1e-3f);
    EXPECT_GT(body.transform().eulerAngles().y, 1.0f);  // turned (degrees)

    body.setUseGravity(true);
    Frames(6);
    EXPECT_LT(body.velocity().y, -0.5f);
}

TEST_F(RigidbodyTest, SettingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    Rigidbody& body = AddBodyBox(world, "Crate", {0, 10, 0});
    body.setUseGravity(false);
    body.setVelocity({0, 0, 1});
    Frames(6);
    body.transform().setPosition({5, 20, 0});
    Frames(6);  // 5 steps
    EXPECT_NEAR(body.transform().position().x, 5.0f, 1e-4f);
    EXPECT_NEAR(Height(body), 20.0f, 1e-4f);
    EXPECT_NEAR(body.velocity().z, 1.0f, 1e-4f);
}

TEST_F(RigidbodyTest, ABodyFallsOnceTheColliderUnderItIsSwitchedOff) {
    engine::BoxCollider& floor = AddFloor(world);
    Rigidbody& body = AddBodyBox(world, "Crate", {0, 0.5f, 0});
    Frames(120);
    ASSERT_NEAR(Height(body), 0.5f, 0.02f);

    floor.setEnabled(false);
    Frames(30);
    EXPECT_LT(Height(body), 0.0f);

    // A body held over an inactive floor falls through it too.
    floor.setEnabled(true);
    Rigidbody& other = AddBodyBox(world, "Other", {5, 2, 5});
    Frames(120);
    ASSERT_NEAR(Height(other), 0.5f, 0.02f);
    floor.gameObject().SetActive(false);
    Frames(30);
    EXPECT_LT(Height(other), 0.0f);
}

TEST_F(RigidbodyTest, BodiesMeetCollidersWhereverTheGameMovesThem) {
    // A platform slid a little every frame, as walkers are, holds the body resting on it...
    engine::BoxCollider& platform = AddBox(world, "Platform", {0, -0.5f, 0}, {2, 1, 2});
    Rigidbody& body = AddBodyBox(world, "Crate", {0, 0.5f, 0});
    Frames(60);
    ASSERT_NEAR(Height(body), 0.5f, 0.02f);
    auto slide = [&](engine::BoxCollider& box, const Vector3& step, int frames) {
        for (int i = 0; i < frames; ++i) {
            box.transform().setPosition(box.transform().position() + step);
            Frames(1);
        }
    };
    slide(platform, {0.01f, 0, 0}, 60);
    EXPECT_NEAR(Height(body), 0.5f, 0.02f);
    // ...until it has slid out from under it.
    slide(platform, {0.05f, 0, 0}, 60);
    EXPECT_LT(Height(body), -0.5f);

    // One slid into a crate at rest on the floor shoves it along.
    AddFloor(world, -20);
    Rigidbody& resting = AddBodyBox(world, "Resting", {0, -19.5f, 5});
    engine::BoxCollider& pusher = AddBox(world, "Pusher", {-3, -19.5f, 5});
    Frames(60);
    ASSERT_NEAR(resting.transform().position().x, 0.0f, 0.02f);
    slide(pusher, {0.05f, 0, 0}, 60);
    EXPECT_GT(resting.transform().position().x, 0.5f);

    // One slid in under a falling body catches it.
    engine::BoxCollider& catcher = AddBox(world, "Catcher", {8, -0.5f, 0}, {2, 1, 2});
    Rigidbody& falling = AddBodyBox(world, "Falling", {5, 3, 0});
    slide(catcher, {-0.1f, 0, 0}, 30);
    Frames(120);
    EXPECT_NEAR(Height(falling), 0.5f, 0.02f);
    EXPECT_NEAR(falling.transform().position().x, 5.0f, 0.5f);  // on it, give or take its bounce
}

TEST_F(RigidbodyTest, TriggersPushNothing) {
    AddFloor(world).isTrigger = true;
    Rigidbody& body = AddBodyBox(world, "Crate", {0, 2, 0});
    Frames(60);
    EXPECT_LT(Height(body), -1.0f);
}

TEST_F(RigidbodyTest, IgnoredLayerPairsPassThroughEachOther) {
    AddFloor(world, 0, 8);
    Physics::IgnoreLayerCollision(8, 9);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(9, 8));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(8, 8));
    Rigidbody& ghost = AddBodyBox(world, "Ghost", {0, 2, 0}, 9);
    Rigidbody& crate = AddBodyBox(world, "Crate", {5, 2, 0}, 0);
    Frames(60);
    EXPECT_LT(Height(ghost), -1.0f);
    EXPECT_NEAR(Height(crate), 0.5f, 0.02f);

    // Touching again: a body on layer 9 now lands.
    Physics::IgnoreLayerCollision(8, 9, false);
    Rigidbody& late = AddBodyBox(world, "Late", {-5, 2, 0}, 9);
    Frames(90);
    EXPECT_NEAR(Height(late), 0.5f, 0.02f);

    // Out-of-range layers are refused with an error.
    Physics::IgnoreLayerCollision(8, 32);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "IgnoreLayerCollision"));
}

TEST_F(RigidbodyTest, ABodyLeavesTheSimulationWithItsObject) {
    AddFloor(world);
    Rigidbody& body = AddBodyBox(world, "Crate", {0, 3, 0});
    Frames(10);
    body.gameObject().SetActive(false);
    const Vector3 frozen = body.transform().position();
    Frames(30);
    EXPECT_EQ(body.transform().position(), frozen);

    world.Destroy(body.gameObject());
    Frames(30);
    Rigidbody& next = AddBodyBox(world, "Next", {0, 3, 0});
    Frames(180);
    EXPECT_NEAR(Height(next), 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, PhysicsIsInstalledByTheFirstColliderOrOnRequest) {
    EXPECT_EQ(world.GetService<PhysicsWorld>(), nullptr);
    PhysicsWorld& physics = PhysicsWorld::Of(world);
    EXPECT_EQ(&PhysicsWorld::Of(world), &physics);
    AddBodyBox(world, "Crate", {0, 3, 0});
    EXPECT_EQ(world.GetService<PhysicsWorld>(), &physics);
}

}  // namespace
