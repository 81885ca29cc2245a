// The walking-and-jumping component on a real character controller over a floor. Nothing in
// the game calls Move(); here a small driver calls it once a frame, as a game would.
#include "game/player/PlayerMovement.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "game/player/InputReader.hpp"
#include "support/TempDirectory.hpp"

namespace {

using engine::Vector3;

constexpr double kFrame = 1.0 / 60.0;
constexpr float kGravity = -9.81f;
// The vertical velocity a grounded step leaves: reset to -2, then one frame of gravity.
constexpr float kGroundedVelocity = -2 + kGravity / 60.0f;

// Calls Move() on its object's movement once a frame while `drive` is set.
class MovementDriver : public engine::Component {
public:
    bool drive = true;
    void Update() override {
        if (drive) GetComponent<PlayerMovement>()->Move();
    }
};

// A floor whose top is at y = 0, the input reader, a main camera looking level along +z,
// and a character of the controller's default size standing with its feet at `feet`.
class MovementTest : public ::testing::Test {
protected:
    void Build(const Vector3& feet, bool withDriver) {
        world.Build([&] {
            world.CreateObject("InputReader").AddComponent<InputReader>();
            engine::GameObject& floor = world.CreateObject("Floor");
            floor.transform().setPosition({0, -0.5f, 0});
            floor.AddComponent<engine::BoxCollider>().size = {40, 1, 40};
            engine::GameObject& cameraObject = world.CreateObject("Main Camera");
            cameraObject.tag = "MainCamera";
            cameraObject.transform().setPosition({0, 1.6f, -5});
            camera = &cameraObject.AddComponent<engine::Camera>();

            engine::GameObject& character = world.CreateObject("Character");
            character.transform().setPosition(feet + Vector3{0, 1, 0});
            controller = &character.AddComponent<engine::CharacterController>();
            movement = &character.AddComponent<PlayerMovement>();
            if (withDriver) driver = &character.AddComponent<MovementDriver>();
        });
    }
    // Standing on the floor, a skin's width above it, after a short drop onto it.
    void BuildStanding() {
        Build({0, 0.5f, 0}, true);
        world.RunFrames(40);
        ASSERT_TRUE(controller->isGrounded());
        ASSERT_NEAR(movement->currentVelocity().y, kGroundedVelocity, 1e-4f);
    }

    void Frame() { world.Step(kFrame); }
    Vector3 Feet() const { return controller->transform().position() - Vector3{0, 1, 0}; }
    engine::Keyboard& Keys() { return engine::InputSystem::Require(world).keyboard(); }

    testing_support::TempDirectory dir;
    engine::LogCapture log;
    engine::World world{engine::WorldConfig{.dataDirectory = dir.Path()}};
    engine::Camera* camera = nullptr;
    engine::CharacterController* controller = nullptr;
    PlayerMovement* movement = nullptr;
    MovementDriver* driver = nullptr;
};

struct WalkCase {
    std::string name;
    std::string key;
    float cameraPitch, cameraYaw;
    float x, z;  // expected ground distance covered in one second
};

class WalkTest : public MovementTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(WalkTest, WalksAlongTheCameraAxesAtFiveUnitsPerSecond) {
    const WalkCase& c = GetParam();
    BuildStanding();
    camera->transform().setRotation(engine::Quaternion::Euler(c.cameraPitch, c.cameraYaw, 0));
    const Vector3 start = Feet();
    Keys().SetKey(c.key, true);
    world.RunFrames(60);
    const Vector3 moved = Feet() - start;
    EXPECT_NEAR(moved.x, c.x, 0.05f);
    EXPECT_NEAR(moved.z, c.z, 0.05f);
    EXPECT_NEAR(moved.y, 0, 1e-3f) << "it stays on the floor";
    EXPECT_TRUE(controller->isGrounded());
}

INSTANTIATE_TEST_SUITE_P(Directions, WalkTest,
                         ::testing::Values(WalkCase{"ForwardLookingLevel", "w", 0, 0, 0, 5},
                                           WalkCase{"BackLookingLevel", "s", 0, 0, 0, -5},
                                           WalkCase{"RightLookingLevel", "d", 0, 0, 5, 0},
                                           WalkCase{"LeftLookingLevel", "a", 0, 0, -5, 0},
                                           WalkCase{"ForwardTurnedRight", "w", 0, 90, 5, 0},
                                           // The camera's axes are not flattened: looking down, part of the
                                           // walk goes into the floor and only cos 30 of it carries forward.
                                           WalkCase{"ForwardLookingDown", "w", 30, 0, 0,
                                                    5 * std::sqrt(3.0f) / 2}),
                         [](const ::testing::TestParamInfo<WalkCase>& param) { return param.param.name; });

TEST_F(MovementTest, AJumpFromTheGroundRisesAboutOneAndAHalfUnitsAndComesBack) {
    BuildStanding();
    const float ground = Feet().y;
    Keys().SetKey("space", true);  // held for the whole jump: one press, one jump
    Frame();
    // It took off at sqrt(1.5 x 2 x 9.81), about 5.42, and the jump frame's gravity is already
    // taken off that.
    EXPECT_NEAR(movement->currentVelocity().y - kGravity / 60.0f, 5.42f, 0.01f);
    EXPECT_NEAR(movement->currentVelocity().y, std::sqrt(1.5f * 2 * 9.81f) + kGravity / 60.0f, 1e-4f);
    EXPECT_FALSE(controller->isGrounded());

    float peak = ground;
    for (int i = 0; i < 90; ++i) {
        Frame();
        peak = std::max(peak, Feet().y);
    }
    // Frame-stepped, the rise falls a little short of the continuous 1.5.
    EXPECT_GT(peak - ground, 1.4f);
    EXPECT_LE(peak - ground, 1.5f);
    EXPECT_TRUE(controller->isGrounded()) << "back on the floor after about 1.1 s";
    EXPECT_NEAR(Feet().y, ground, 1e-3f);
    EXPECT_NEAR(movement->currentVelocity().y, kGroundedVelocity, 1e-4f) << "and no second jump";
}

TEST_F(MovementTest, AJumpPressInTheAirIsIgnored) {
    Build({0, 4, 0}, true);
    world.RunFrames(5);
    ASSERT_FALSE(controller->isGrounded());
    const float falling = movement->currentVelocity().y;
    ASSERT_LT(falling, 0);
    Keys().SetKey("space", true);
    Frame();
    EXPECT_NEAR(movement->currentVelocity().y, falling + kGravity / 60.0f, 1e-4f);
}

TEST_F(MovementTest, AJumpPressInAFrameWithoutAMoveIsLost) {
    BuildStanding();
    const float ground = Feet().y;
    driver->drive = false;
    Keys().SetKey("space", true);
    Frame();
    driver->drive = true;
    world.RunFrames(30);
    EXPECT_NEAR(Feet().y, ground, 1e-4f);
    EXPECT_NEAR(movement->currentVelocity().y, kGroundedVelocity, 1e-4f);
}

TEST_F(MovementTest, WithNoCallerTheCharacterNeverMoves) {
    Build({1, 3, 2}, false);  // in the air, with walk and jump held
    Keys().SetKey("w", true);
    Keys().SetKey("space", true);
    world.RunFrames(60);
    EXPECT_EQ(Feet(), (Vector3{1, 3, 2}));
    EXPECT_EQ(movement->currentVelocity(), Vector3::zero());
}

}  // namespace
