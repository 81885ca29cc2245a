// First-person look and zoom, driven the way the game drives them: the player controller runs
// one look step a frame while the player may act, the drag of the frame sits in touchDist,
// and the F key eases the virtual camera's field of view.
#include "game/player/PlayerLook.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/render/VirtualCamera.hpp"
#include "engine/time/Time.hpp"
#include "game/player/InputReader.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerInteraction.hpp"
#include "support/TempDirectory.hpp"

namespace {

using engine::Vector2;
using engine::Vector3;

constexpr double kFrame = 1.0 / 60.0;
constexpr float kDegrees = 3.14159265f / 180.0f;

// The player rig as the shop builds it: the player object with the controller and the
// interaction, its eye point "Orientation", and the camera holder apart from it with the
// virtual camera and the look. The holder starts away from the eye so that following shows.
class LookTest : public ::testing::Test {
protected:
    void Build(float fieldOfView) {
        world.Build([&] {
            world.CreateObject("InputReader").AddComponent<InputReader>();
            engine::GameObject& playerObject = world.CreateObject("Player");
            interaction = &playerObject.AddComponent<PlayerInteraction>();
            interaction->playerCanControl = true;
            controller = &playerObject.AddComponent<PlayerController>();
            orientation = &world.CreateObject("Orientation", &playerObject.transform()).transform();
            orientation->setLocalPosition({0, 1.6f, 0});

            engine::GameObject& holder = world.CreateObject("PlayerCamera");
            holder.transform().setPosition({5, 5, 5});
            virtualCamera = &holder.AddComponent<engine::VirtualCamera>();
            virtualCamera->fieldOfView = fieldOfView;
            look = &holder.AddComponent<PlayerLook>();
            look->mouseSensitivity = 1;
            look->playerCamera = holder.transform();
            look->orientation = *orientation;
            look->virtualCamera = *virtualCamera;
            controller->playerLook = *look;
        });
    }
    void SetUp() override { Build(startFov); }

    float startFov = 60;

    // One frame in which the drag measured is `delta`.
    void Drag(Vector2 delta, double seconds = kFrame) {
        look->touchDist = delta;
        world.Step(seconds);
        look->touchDist = {0, 0};
    }
    void Frame(double seconds = kFrame) { world.Step(seconds); }
    engine::Keyboard& Keys() { return engine::InputSystem::Require(world).keyboard(); }
    Vector3 Forward() const { return look->transform().forward(); }
    engine::Transform& Holder() const { return look->transform(); }

    testing_support::TempDirectory dir;
    engine::LogCapture log;
    engine::World world{engine::WorldConfig{.dataDirectory = dir.Path()}};
    PlayerInteraction* interaction = nullptr;
    PlayerController* controller = nullptr;
    engine::Transform* orientation = nullptr;
    engine::VirtualCamera* virtualCamera = nullptr;
    PlayerLook* look = nullptr;
};

void ExpectVectorNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

struct DeadZoneCase {
    std::string name;
    float threshold;
    Vector2 delta;
    bool turns;
};

class LookDeadZoneTest : public LookTest, public ::testing::WithParamInterface<DeadZoneCase> {};

TEST_P(LookDeadZoneTest, ADragTurnsOnlyWhenLongerThanTheThreshold) {
    const DeadZoneCase& c = GetParam();
    look->movementThreshold = c.threshold;
    Drag(c.delta);
    if (c.turns) {
        EXPECT_FLOAT_EQ(look->yaw(), c.delta.x);
        EXPECT_FLOAT_EQ(look->pitch(), -c.delta.y);
    } else {
        EXPECT_EQ(look->yaw(), 0);
        EXPECT_EQ(look->pitch(), 0);
        ExpectVectorNear(Forward(), Vector3::forward(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Deltas, LookDeadZoneTest,
                         ::testing::Values(DeadZoneCase{"ExactlyOnePixelRight", 1, {1, 0}, false},
                                           DeadZoneCase{"ExactlyOnePixelDown", 1, {0, -1}, false},
                                           DeadZoneCase{"InsideTheDeadZone", 1, {0.5f, 0.5f}, false},
                                           DeadZoneCase{"DiagonalLongerThanOne", 1, {0.8f, 0.8f}, true},
                                           DeadZoneCase{"ExactlyAWiderThreshold", 5, {3, 4}, false},
                                           DeadZoneCase{"JustPastAWiderThreshold", 5, {3, 4.01f}, true},
                                           DeadZoneCase{"NoThreshold", 0, {0.01f, 0}, true}),
                         [](const ::testing::TestParamInfo<DeadZoneCase>& param) {
                             return param.param.name;
                         });

struct PitchCase {
    std::string name;
    float firstDrag;   // vertical drag that sets the starting pitch
    float secondDrag;  // vertical drag that runs into the limit
    float startPitch, endPitch;
};

class LookPitchTest : public LookTest, public ::testing::WithParamInterface<PitchCase> {};

TEST_P(LookPitchTest, PitchStopsAtItsLimit) {
    const PitchCase& c = GetParam();
    Drag({0, c.firstDrag});
    ASSERT_FLOAT_EQ(look->pitch(), c.startPitch);
    Drag({0, c.secondDrag});
    EXPECT_FLOAT_EQ(look->pitch(), c.endPitch);
    // Positive pitch looks down: the forward axis sinks by the sine of the pitch.
    EXPECT_NEAR(Forward().y, -std::sin(c.endPitch * kDegrees), 1e-4f);
    // Further drags the same way keep it there.
    Drag({0, c.secondDrag});
    EXPECT_FLOAT_EQ(look->pitch(), c.endPitch);
}

INSTANTIATE_TEST_SUITE_P(Limits, LookPitchTest,
                         ::testing::Values(PitchCase{"UpToSixtyFiveAboveTheHorizon", 60, 10, -60, -65},
                                           PitchCase{"DownToSixtyBelowTheHorizon", -55, -10, 55, 60}),
                         [](const ::testing::TestParamInfo<PitchCase>& param) { return param.param.name; });

TEST_F(LookTest, YawKeepsAddingUpWithoutWrapping) {
    for (int turn = 0; turn < 10; ++turn) Drag({360, 0});
    EXPECT_FLOAT_EQ(look->yaw(), 3600);
    ExpectVectorNear(Forward(), Vector3::forward(), 1e-3f);
    for (int turn = 0; turn < 12; ++turn) Drag({-360, 0});
    EXPECT_FLOAT_EQ(look->yaw(), -720);
}

TEST_F(LookTest, DraggingRightTurnsRightAndDraggingDownTiltsDown) {
    Drag({90, 0});
    ExpectVectorNear(Forward(), {1, 0, 0});
    ExpectVectorNear(orientation->forward(), {1, 0, 0});

    Drag({-90, -30});  // back to the front, and down
    EXPECT_FLOAT_EQ(look->pitch(), 30);
    ExpectVectorNear(Forward(), {0, -0.5f, std::sqrt(3.0f) / 2});
    // The eye point takes the yaw alone: it stays level whatever the pitch.
    ExpectVectorNear(orientation->forward(), Vector3::forward());
    EXPECT_NEAR(orientation->up().y, 1, 1e-5f);
}

TEST_F(LookTest, TheTurnIsTheDragTimesTheSensitivityWhateverTheFrameTime) {
    look->mouseSensitivity = 0.5f;
    Drag({10, 4}, kFrame);
    Drag({10, 4}, 0.25);
    EXPECT_FLOAT_EQ(look->yaw(), 10);
    EXPECT_FLOAT_EQ(look->pitch(), -4);

    look->mouseSensitivity = 0;  // the field's default: nothing turns
    Drag({100, 100});
    EXPECT_FLOAT_EQ(look->yaw(), 10);
    EXPECT_FLOAT_EQ(look->pitch(), -4);
}

TEST_F(LookTest, TheHolderJumpsToTheEyeAtEveryStepOnlyWhileThePlayerMayAct) {
    interaction->playerCanControl = false;
    Frame();
    ExpectVectorNear(Holder().position(), {5, 5, 5}, 0);

    controller->SetPlayerCanControl(true);
    controller->transform().setPosition({2, 0, 3});
    Drag({0.5f, 0.5f});  // inside the dead zone: no turn, but the holder follows
    ExpectVectorNear(Holder().position(), {2, 1.6f, 3});
    ExpectVectorNear(Forward(), Vector3::forward(), 0);

    controller->transform().setPosition({-1, 0, 0});
    Frame();
    ExpectVectorNear(Holder().position(), {-1, 1.6f, 0});

    controller->SetPlayerCanControl(false);
    controller->transform().setPosition({4, 0, 4});
    Drag({40, 0});
    ExpectVectorNear(Holder().position(), {-1, 1.6f, 0});
    EXPECT_EQ(look->yaw(), 0);
}

// The field of view each frame of `seconds` leaves when the zoom eases from `fov` to `target`.
float EaseStep(float fov, float target, double seconds) {
    const float t = std::clamp(static_cast<float>(seconds) * 8.0f, 0.0f, 1.0f);
    return fov + (target - fov) * t;
}

TEST_F(LookTest, HoldingFEasesTheFieldOfViewTowardThirtyAndReleasingEasesItBack) {
    // The zoom runs every frame, whether or not the player may act.
    interaction->playerCanControl = false;
    Keys().SetKey("f", true);
    Frame();
    // 8 / 60 of the gap of 30 degrees: 4 degrees in the first frame.
    ASSERT_NEAR(virtualCamera->fieldOfView, 56, 1e-4f);
    float expected = 56;
    const std::vector<double> frames = {kFrame, 1.0 / 30.0, 0.05, kFrame};
    for (double seconds : frames) {
        Frame(seconds);
        expected = EaseStep(expected, 30, seconds);
        ASSERT_NEAR(virtualCamera->fieldOfView, expected, 1e-4f) << "after a frame of " << seconds << " s";
    }

    Keys().SetKey("f", false);
    for (int i = 0; i < 3; ++i) {
        Frame();
        expected = EaseStep(expected, 60, kFrame);
        ASSERT_NEAR(virtualCamera->fieldOfView, expected, 1e-4f) << "release frame " << i;
    }
    EXPECT_GT(virtualCamera->fieldOfView, 45);
    EXPECT_LT(virtualCamera->fieldOfView, 60);
}

TEST_F(LookTest, AFrameOfAnEighthOfASecondOrLongerJumpsStraightToTheTarget) {
    Keys().SetKey("f", true);
    Frame(0.2);  // 8 x 0.2 is more than 1: no overshoot past the target
    EXPECT_FLOAT_EQ(virtualCamera->fieldOfView, 30);
    Keys().SetKey("f", false);
    Frame(0.125);
    EXPECT_FLOAT_EQ(virtualCamera->fieldOfView, 60);
}

class WideCameraLookTest : public LookTest {
protected:
    WideCameraLookTest() { startFov = 75; }
};

TEST_F(WideCameraLookTest, ReleasingEasesBackToTheFieldOfViewTheCameraStartedWith) {
    Keys().SetKey("f", true);
    world.RunFrames(10);
    ASSERT_LT(virtualCamera->fieldOfView, 45);
    Keys().SetKey("f", false);
    world.RunFrames(120);
    EXPECT_NEAR(virtualCamera->fieldOfView, 75, 1e-3f);
}

TEST_F(LookTest, WithGameTimeStoppedTheFieldOfViewStaysWhereItIs) {
    Keys().SetKey("f", true);
    world.RunFrames(5);
    const float held = virtualCamera->fieldOfView;
    ASSERT_LT(held, 50);
    engine::Time::setTimeScale(0);
    world.RunFrames(10);
    EXPECT_EQ(virtualCamera->fieldOfView, held);
    Keys().SetKey("f", false);
    world.RunFrames(10);
    EXPECT_EQ(virtualCamera->fieldOfView, held) << "nor does a release move it";
    engine::Time::setTimeScale(1);
    Frame();
    EXPECT_NEAR(virtualCamera->fieldOfView, EaseStep(held, 60, kFrame), 1e-4f);
}

TEST_F(LookTest, ZoomInFromAControlIsOverwrittenByTheZoomAction) {
    look->ZoomIn(true);
    Frame();
    EXPECT_EQ(virtualCamera->fieldOfView, 60) << "without F held it does not zoom";
    Keys().SetKey("f", true);
    Frame();
    const float zooming = virtualCamera->fieldOfView;
    EXPECT_LT(zooming, 60);
    look->ZoomIn(false);
    Frame();
    EXPECT_LT(virtualCamera->fieldOfView, zooming) << "with F held it keeps zooming";
}

}  // namespace
