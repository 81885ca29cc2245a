#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/EngineTestWorld.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/physics/PhysicsScene.hpp"
#include "engine/time/Time.hpp"

namespace {

using engine::CharacterController;
using engine::Physics;
using engine::Quaternion;
using engine::RaycastHit;
using engine::Vector3;
using physics_testing::AddBox;
using physics_testing::AddFloor;

// Walks its controller as a game's movement code does: the walking part, then a separate
// move for the falling velocity, every frame.
class Walker final : public engine::Component {
public:
    void Update() override {
        auto* controller = GetComponent<CharacterController>();
        if (!controller) return;
        const float dt = engine::Time::deltaTime();
        controller->Move(walk * dt);
        if (controller->isGrounded() && fall < 0) fall = -2;
        fall += -9.81f * dt;
        controller->Move({0, fall * dt, 0});
    }

    Vector3 walk;  // metres per second
    float fall = 0;
};

class CharacterControllerTest : public engine_testing::EngineTestWorld {
protected:
    // A controller of the default size (radius 0.5, height 2) whose feet are at `feet`.
    CharacterController& AddCharacter(const Vector3& feet) {
        engine::GameObject& go = world.CreateObject("Player");
        go.transform().setPosition(feet + Vector3{0, 1, 0});
        return go.AddComponent<CharacterController>();
    }
    static Vector3 Feet(const CharacterController& c) { return c.transform().position() - Vector3{0, 1, 0}; }
};

TEST_F(CharacterControllerTest, AMoveIntoAWallStopsAtIt) {
    AddFloor(world);
    AddBox(world, "Wall", {3, 1, 0}, {2, 4, 10});  // face at x = 2
    CharacterController& player = AddCharacter({0, 0, 0});

    player.Move({5, 0, 0});
    const float stop = 2 - player.radius - player.skinWidth;
    EXPECT_NEAR(player.transform().position().x, stop, 0.01f);
    player.Move({1, 0, 0});
    EXPECT_NEAR(player.transform().position().x, stop, 0.01f);
    EXPECT_NEAR(player.transform().position().y, 1.0f, 1e-3f);

    // Pressed into the wall at an angle, it slides along it.
    player.Move({1, 0, 1});
    EXPECT_NEAR(player.transform().position().x, stop, 0.01f);
    EXPECT_NEAR(player.transform().position().z, 1.0f, 0.01f);
}

TEST_F(CharacterControllerTest, IsGroundedAfterADownwardMoveOntoTheFloorOnly) {
    AddFloor(world);
    CharacterController& player = AddCharacter({0, 0, 0});
    EXPECT_FALSE(player.isGrounded());

    player.Move({0, -0.1f, 0});
    EXPECT_TRUE(player.isGrounded());
    EXPECT_GE(Feet(player).y, -1e-4f);
    EXPECT_LE(Feet(player).y, player.skinWidth + 1e-3f);

    player.Move({0, 0.5f, 0});
    EXPECT_FALSE(player.isGrounded());
    EXPECT_NEAR(Feet(player).y, 0.5f, 1e-3f);

    // Falling through the air: not grounded, and the whole move is made.
    player.transform().setPosition({0, 10, 0});
    player.Move({0, -0.1f, 0});
    EXPECT_FALSE(player.isGrounded());
    EXPECT_NEAR(player.transform().position().y, 9.9f, 1e-4f);

    // A long fall ends on the floor, a skin's width above it.
    player.Move({0, -20, 0});
    EXPECT_TRUE(player.isGrounded());
    EXPECT_NEAR(Feet(player).y, player.skinWidth, 2e-3f);
}

TEST_F(CharacterControllerTest, WalksFiveUnitsInOneSecondAtFiveUnitsPerSecond) {
    AddFloor(world);
    CharacterController& player = AddCharacter({0, 0, -8});
    auto& walker = player.gameObject().AddComponent<Walker>();
    Frames(10);  // settle on the floor
    ASSERT_TRUE(player.isGrounded());
    const Vector3 start = player.transform().position();

    walker.walk = {0, 0, 5};
    Frames(60);
    const Vector3 moved = player.transform().position() - start;
    EXPECT_NEAR(moved.z, 5.0f, 0.02f);
    EXPECT_NEAR(moved.x, 0.0f, 1e-4f);
    // The first step sets the skin's width of air under the feet.
    EXPECT_GE(moved.y, -1e-4f);
    EXPECT_LE(moved.y, player.skinWidth + 1e-3f);
    EXPECT_TRUE(player.isGrounded());
}

TEST_F(CharacterControllerTest, VelocityIsTheLastMoveOverTheFrameTime) {
    AddFloor(world);
    CharacterController& player = AddCharacter({0, 0, 0});
    Frames(1);
    player.Move({0, 0, 5.0f / 60.0f});
    EXPECT_NEAR(player.velocity().z, 5.0f, 1e-3f);
    EXPECT_NEAR(player.velocity().x, 0.0f, 1e-4f);

    engine::Time::setTimeScale(0);
    Frames(1);
    player.Move({0, 0, 0});
    EXPECT_EQ(player.velocity(), Vector3::zero());
}

struct StepCase {
    std::string name;
    float ledge;     // height of the ledge in front of the controller
    bool oneMove;    // one long move instead of a second of walking
    float expected;  // height of the feet afterwards
};

class CharacterStep : public CharacterControllerTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(CharacterStep, ClimbsLedgesUpToTheStepOffset) {
    AddFloor(world);
    AddBox(world, "Ledge", {0, GetParam().ledge / 2, 3}, {4, GetParam().ledge, 2});  // front face at z = 2
    CharacterController& player = AddCharacter({0, 0, 0});
    if (GetParam().oneMove) {
        player.Move({0, -0.1f, 0});
        ASSERT_TRUE(player.isGrounded());
        player.Move({0, 0, 3});
        player.Move({0, -0.1f, 0});
    } else {
        auto& walker = player.gameObject().AddComponent<Walker>();
        Frames(5);
        walker.walk = {0, 0, 3};
        Frames(60);
    }
    EXPECT_NEAR(Feet(player).y, GetParam().expected, player.skinWidth + 0.01f);
    if (GetParam().expected == 0)
        EXPECT_LT(player.transform().position().z, 2 - player.radius);
    else
        EXPECT_GT(player.transform().position().z, 2.5f);
}

// The step is measured from the feet, which float a skin's width above the floor once the
// controller has walked.
INSTANTIATE_TEST_SUITE_P(Ledges, CharacterStep,
                         ::testing::Values(StepCase{"LowLedgeIsClimbed", 0.2f, false, 0.2f},
                                           StepCase{"LedgeAtTheOffsetIsClimbed", 0.28f, false, 0.28f},
                                           StepCase{"HighLedgeBlocks", 0.5f, false, 0.0f},
                                           StepCase{"LowLedgeInOneMove", 0.2f, true, 0.2f},
                                           StepCase{"HighLedgeInOneMoveBlocks", 0.4f, true, 0.0f}),
                         [](const auto& test) { return test.param.name; });

struct SlopeCase {
    std::string name;
    float degrees;
    bool climbs;
};

class CharacterSlope : public CharacterControllerTest, public ::testing::WithParamInterface<SlopeCase> {};

TEST_P(CharacterSlope, WalksUpSlopesWithinTheLimitOnly) {
    AddFloor(world);
    // A long slab tilted about x, rising toward +z from its foot at z = 1.
    const float angle = GetParam().degrees * 3.14159265f / 180.0f;
    engine::BoxCollider& ramp = AddBox(world, "Ramp", {}, {6, 0.2f, 20});
    ramp.transform().setRotation(Quaternion::Euler(-GetParam().degrees, 0, 0));
    ramp.transform().setPosition(Vector3{0, 10 * std::sin(angle), 1 + 10 * std::cos(angle)} +
                                 Vector3{0, -0.1f * std::cos(angle), 0.1f * std::sin(angle)});
    CharacterController& player = AddCharacter({0, 0, -1});
    auto& walker = player.gameObject().AddComponent<Walker>();
    Frames(5);
    walker.walk = {0, 0, 3};
    Frames(120);
    if (GetParam().climbs)
        EXPECT_GT(Feet(player).y, 1.0f);
    else
        EXPECT_LT(Feet(player).y, 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Slopes, CharacterSlope,
                         ::testing::Values(SlopeCase{"Gentle", 20, true}, SlopeCase{"Steep", 60, false}),
                         [](const auto& test) { return test.param.name; });

TEST_F(CharacterControllerTest, IsPushedOutOfTheFloorItWasPlacedIn) {
    AddFloor(world);
    CharacterController& player = AddCharacter({0, -0.3f, 0});
    player.Move({0, -0.05f, 0});
    EXPECT_GE(Feet(player).y, -1e-3f);
    EXPECT_TRUE(player.isGrounded());
}

TEST_F(CharacterControllerTest, TriggersAndOtherLayersItIgnoresDoNotBlockIt) {
    AddFloor(world);
    AddBox(world, "Doorway", {0, 1, 2}, {4, 2, 0.5f}).isTrigger = true;
    AddBox(world, "Glass", {0, 1, 5}, {4, 2, 0.5f}, 9);
    CharacterController& player = AddCharacter({0, 0, 0});
    player.gameObject().layer = 8;
    Physics::IgnoreLayerCollision(8, 9);
    player.Move({0, 0, 8});
    EXPECT_NEAR(player.transform().position().z, 8.0f, 1e-3f);
}

TEST_F(CharacterControllerTest, IsAColliderToRaysAndBodies) {
    AddFloor(world);
    CharacterController& player = AddCharacter({0, 0, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, -5}, Vector3::forward(), hit, 10));
    EXPECT_EQ(hit.collider, &player);
    EXPECT_NEAR(hit.distance, 4.5f, 5e-3f);

    // A crate dropped on its head lands on it, and the controller is not pushed down.
    engine::Rigidbody& crate = physics_testing::AddBodyBox(world, "Crate", {0, 4, 0});
    Frames(120);
    EXPECT_NEAR(crate.transform().position().y, 2.5f, 0.05f);
    EXPECT_NEAR(player.transform().position().y, 1.0f, 1e-4f);

    // It follows a Move at once.
    player.Move({3, 0, 0});
    ASSERT_TRUE(Physics::Raycast({3, 1, -5}, Vector3::forward(), hit, 10));
    EXPECT_EQ(hit.collider, &player);
}

TEST_F(CharacterControllerTest, ADisabledControllerDoesNotMove) {
    AddFloor(world);
    CharacterController& player = AddCharacter({0, 0, 0});
    player.setEnabled(false);
    player.Move({1, 0, 0});
    EXPECT_EQ(player.transform().position(), (Vector3{0, 1, 0}));
    player.setEnabled(true);
    player.Move({1, 0, 0});
    EXPECT_NEAR(player.transform().position().x, 1.0f, 1e-4f);
}

}  // namespace
