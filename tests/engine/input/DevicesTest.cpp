/*
 * Feeds raw input into the devices of a test world's input system and checks what they report.
 * Input arrives between frames through setters; a world step then turns it into per-frame results
 * such as press and release flags, summed deltas and touch phases. Held state, such as a key being
 * down or a stick's position, can be read before the next step. Tests therefore alternate between
 * setting input, running a frame and reading, and an extra frame shows that per-frame results
 * clear again.
 */
#include "engine/input/Devices.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/input/InputSystem.hpp"

namespace {

using engine::InputSystem;
using engine::TouchPhase;
using engine::Vector2;

class DevicesTest : public engine_testing::EngineTestWorld {
protected:
    void Frame(double delta = engine_testing::kFrame) { world.Step(delta); }
    // Finger indices in list order. They differ from list positions as soon as an earlier finger
    // has left.
    std::vector<int> Fingers() const {
        std::vector<int> out;
        for (const auto& t : input.touchscreen().touches()) out.push_back(t.fingerIndex);
        return out;
    }

    // Initialised after the base class, so the world it is fetched from already exists.
    InputSystem& input = InputSystem::Require(world);
};

TEST_F(DevicesTest, KeyboardAndMouseArePresentOthersAbsent) {
    EXPECT_TRUE(input.IsPresent(engine::DeviceKind::Keyboard));
    EXPECT_TRUE(input.IsPresent(engine::DeviceKind::Mouse));
    EXPECT_FALSE(input.IsPresent(engine::DeviceKind::Touchscreen));
    EXPECT_FALSE(input.IsPresent(engine::DeviceKind::Gamepad));
    EXPECT_FALSE(input.IsPresent(engine::DeviceKind::Joystick));
    input.touchscreen().SetPresent(true);
    EXPECT_TRUE(input.IsPresent(engine::DeviceKind::Touchscreen));
    EXPECT_FALSE(input.IsPresent(engine::DeviceKind::Pen));
    EXPECT_FALSE(input.IsPresent(engine::DeviceKind::XRController));
}

TEST_F(DevicesTest, KeyFlagsBelongToTheFrameAfterThePress) {
    auto& keyboard = input.keyboard();
    EXPECT_TRUE(keyboard.SetKey("E", true)) << "names match regardless of case";
    EXPECT_TRUE(keyboard.key("e")->isPressed());
    EXPECT_FALSE(keyboard.key("e")->wasPressedThisFrame()) << "not until the next frame starts";
    Frame();
    EXPECT_TRUE(keyboard.key("e")->wasPressedThisFrame());
    Frame();
    EXPECT_FALSE(keyboard.key("e")->wasPressedThisFrame());
    // The release flag follows the same rule as the press flag: set between frames, reported in
    // the next one.
    keyboard.SetKey("e", false);
    Frame();
    EXPECT_TRUE(keyboard.key("e")->wasReleasedThisFrame());
}

TEST_F(DevicesTest, UnknownKeyIsRefusedWithAWarning) {
    EXPECT_FALSE(input.keyboard().SetKey("hyper", true));
    // Looking up an unknown name gives null, so only known names may be dereferenced directly as
    // the key tests do.
    EXPECT_EQ(input.keyboard().key("hyper"), nullptr);
    EXPECT_TRUE(log.Has(engine::LogLevel::Warning, "Input: no key named \"hyper\"")) << LogText();
}

TEST_F(DevicesTest, MouseDeltaAndScrollAreSummedPerFrame) {
    auto& mouse = input.mouse();
    mouse.MoveTo({10, 10});
    mouse.MoveTo({13, 6});
    mouse.AddScroll({0, 1});
    mouse.AddScroll({0, 1});
    Frame();
    EXPECT_EQ(mouse.position(), Vector2(13, 6));
    // The pointer starts at (0,0), so the two moves add (10,10) and (3,-4), which is (13,6). The
    // delta matches the position only because of that start.
    EXPECT_EQ(mouse.delta(), Vector2(13, 6));
    EXPECT_EQ(mouse.scroll(), Vector2(0, 2));
    mouse.Move({13, 6}, {-4, 2});  // relative motion where the cursor stays
    Frame();
    EXPECT_EQ(mouse.delta(), Vector2(-4, 2));
    EXPECT_EQ(mouse.scroll(), Vector2(0, 0));
    Frame();
    EXPECT_EQ(mouse.delta(), Vector2(0, 0));
}

TEST_F(DevicesTest, FingersTakeTheLowestFreeIndexOnceTheirEndHasBeenSeen) {
    auto& screen = input.touchscreen();
    screen.SetPresent(true);
    EXPECT_EQ(screen.BeginTouch({1, 1}), 0);
    EXPECT_EQ(screen.BeginTouch({2, 2}), 1);
    EXPECT_EQ(screen.BeginTouch({3, 3}), 2);
    Frame();
    screen.EndTouch(0);
    // Finger 0 was lifted but no frame has shown its end yet. Reusing its index now would put two
    // touches with one index into the same list.
    EXPECT_EQ(screen.BeginTouch({4, 4}), 3) << "index 0 is still listed as lifting in the coming frame";
    Frame();
    EXPECT_EQ(Fingers(), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(screen.touches()[0].phase, TouchPhase::Ended);
    EXPECT_EQ(screen.touches()[3].phase, TouchPhase::Began);
    Frame();
    EXPECT_EQ(Fingers(), (std::vector<int>{1, 2, 3})) << "the list closes up: finger 1 is now at index 0";
    // The frame that dropped the ended touch freed its index, and the lowest free one is handed
    // out even though 1 to 3 are in use.
    EXPECT_EQ(screen.BeginTouch({5, 5}), 0);
}

TEST_F(DevicesTest, TouchPhasesDeltasAndThePrimaryTouch) {
    auto& screen = input.touchscreen();
    screen.SetPresent(true);
    int first = screen.BeginTouch({100, 100});
    Frame();
    int second = screen.BeginTouch({300, 300});
    Frame();
    ASSERT_EQ(screen.touches().size(), 2u);
    EXPECT_EQ(screen.touches()[0].phase, TouchPhase::Stationary);
    EXPECT_EQ(screen.touches()[1].phase, TouchPhase::Began);
    ASSERT_NE(screen.primaryTouch(), nullptr);
    EXPECT_EQ(screen.primaryTouch()->fingerIndex, first);

    screen.MoveTouch(first, {110, 95});
    screen.MoveTouch(first, {120, 90});
    Frame();
    EXPECT_EQ(screen.touches()[0].phase, TouchPhase::Moved);
    // Both moves of (10,-5) count towards one frame's delta, while the start position stays where
    // the finger came down.
    EXPECT_EQ(screen.touches()[0].delta, Vector2(20, -10));
    EXPECT_EQ(screen.touches()[0].startPosition, Vector2(100, 100));

    screen.EndTouch(first);
    Frame();
    // The first frame still lists the lifted finger as Ended; the second removes it, and the
    // primary touch passes on.
    Frame();
    ASSERT_NE(screen.primaryTouch(), nullptr);
    EXPECT_EQ(screen.primaryTouch()->fingerIndex, second) << "the earliest of those still down";
    screen.CancelTouch(second);
    Frame();
    EXPECT_EQ(screen.touches()[0].phase, TouchPhase::Canceled);
    Frame();
    EXPECT_EQ(screen.primaryTouch(), nullptr);
    EXPECT_TRUE(screen.touches().empty());
}

TEST_F(DevicesTest, ATapIsShortAndStaysNearWhereItBegan) {
    auto& screen = input.touchscreen();
    screen.SetPresent(true);
    struct Case {
        int framesHeld;  // of 0.05 s
        Vector2 moveTo;
        bool tap;
    };
    // A touch that begins and ends between two frames is a tap, and so is one held for 0.15 s that
    // drifts by (5,8), about 9.4 units. Holding for 0.3 s is too long, and moving 30 units is too
    // far.
    for (const Case& c : {Case{0, {50, 50}, true}, Case{3, {55, 58}, true}, Case{6, {50, 50}, false},
                          Case{1, {80, 50}, false}}) {
        int finger = screen.BeginTouch({50, 50});
        for (int i = 0; i < c.framesHeld; ++i) Frame(0.05);
        screen.MoveTouch(finger, c.moveTo);
        screen.EndTouch(finger);
        Frame(0.05);
        ASSERT_EQ(screen.touches().size(), 1u);
        EXPECT_EQ(screen.touches()[0].isTap, c.tap) << c.framesHeld << " frames, to " << c.moveTo.x;
        // Lets the ended finger leave the list, so the next case again finds exactly one touch.
        Frame(0.05);
    }
}

TEST_F(DevicesTest, TenFingersAtMost) {
    auto& screen = input.touchscreen();
    for (int i = 0; i < engine::Touchscreen::kMaxTouches; ++i) EXPECT_EQ(screen.BeginTouch({0, 0}), i);
    // With all indices taken, a new touch gets -1, which callers may pass on to the other touch
    // calls unchecked.
    EXPECT_EQ(screen.BeginTouch({0, 0}), -1);
    screen.MoveTouch(-1, {5, 5});  // ignored, like any index that is not down
    screen.EndTouch(42);
}

TEST_F(DevicesTest, GoingAbsentReleasesWhatTheDeviceHeld) {
    auto& pad = input.gamepad();
    pad.SetPresent(true);
    pad.SetButton(engine::GamepadButton::South, true);
    pad.SetStick(engine::GamepadStick::Left, {3, -3});
    EXPECT_EQ(pad.stick(engine::GamepadStick::Left), Vector2(1, -1)) << "axes are clamped";
    pad.SetPresent(false);
    // Coming back must not bring the old state along: the button and stick held before have to be
    // set anew.
    pad.SetPresent(true);
    EXPECT_FALSE(pad.button(engine::GamepadButton::South).isPressed());
    EXPECT_EQ(pad.stick(engine::GamepadStick::Left), Vector2(0, 0));
}

}  // namespace
