// SDL events are made by hand here: nothing of SDL is initialised, no window or device needed.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/input/InputSystem.hpp"

namespace {

using engine::InputSystem;
using engine::Vector2;

// Each test builds raw events, passes them straight to the input system and reads the device state
// back. No event queue is polled, so events arrive exactly in the order the test feeds them.
class SdlInputTest : public engine_testing::EngineTestWorld {
protected:
    // The pixel values expected below rest on this size: y is mirrored against a height of 600 and
    // finger positions are scaled by 800 and 600.
    SdlInputTest() { input.SetScreenSize(800, 600); }

    void Feed(const SDL_Event& e) { input.FeedSdlEvent(&e); }
    // A non-zero `repeat` marks the key-down as the keyboard's auto-repeat rather than a new
    // press.
    void KeyEvent(Uint32 type, SDL_Scancode code, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = code;
        e.key.repeat = repeat;
        Feed(e);
    }
    // Coordinates are SDL's, with y growing downward. `which` names the mouse; SDL_TOUCH_MOUSEID
    // there marks motion that SDL made from a touch.
    void Motion(int x, int y, int dx, int dy, Uint32 which = 0) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
        e.motion.xrel = dx;
        e.motion.yrel = dy;
        Feed(e);
    }
    // x and y are fractions of the window, not pixels. The touch device stays the same, so `id` is
    // what tells fingers apart.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 7;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        Feed(e);
    }

    // Initialised before the constructor's body runs, which is why the body can already set the
    // screen size through it.
    InputSystem& input = InputSystem::Require(world);
};

TEST_F(SdlInputTest, KeysByScancodeWithRepeatsIgnored) {
    KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_E);
    KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT);
    KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_UP);
    // Read with no step in between: a key's pressed state changes as soon as its event is fed.
    EXPECT_TRUE(input.keyboard().key("e")->isPressed());
    EXPECT_TRUE(input.keyboard().key("leftShift")->isPressed());
    EXPECT_TRUE(input.keyboard().key("upArrow")->isPressed());
    KeyEvent(SDL_KEYUP, SDL_SCANCODE_E);
    KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_E, 1);  // a late auto-repeat must not press it again
    EXPECT_FALSE(input.keyboard().key("e")->isPressed());
}

TEST_F(SdlInputTest, TextInputAndKeyRepeatsBecomeTypingInOrder) {
    auto text = [this](Uint32 type, const char* utf8) {
        SDL_Event e{};
        e.type = type;
        // Committed and composing text live in different structs of the event union, so the target
        // depends on the type. strncpy fills the rest of its range with zeros, which ends these
        // short strings.
        std::strncpy(type == SDL_TEXTINPUT ? e.text.text : e.edit.text, utf8,
                     SDL_TEXTINPUTEVENT_TEXT_SIZE - 1);
        Feed(e);
    };
    text(SDL_TEXTEDITING, "\u304B");  // an input method composing
    text(SDL_TEXTINPUT, "\u015A");
    KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
    // A repeat while the key is held types a second backspace, although it is no new press.
    KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, 1);
    text(SDL_TEXTINPUT, "\U0001F600");
    KeyEvent(SDL_KEYUP, SDL_SCANCODE_BACKSPACE);
    KeyEvent(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE, 1);  // after the release: no more repeats
    // An array filled to its end without a terminator is read to its end, never past it.
    SDL_Event full{};
    full.type = SDL_TEXTINPUT;
    std::memset(full.text.text, 'a', sizeof full.text.text);
    Feed(full);
    Frames(1);
    using Typed = engine::Keyboard::Typed;
    // Eight events give five entries, each either text or a key name. The composing text goes to
    // composition() instead, and the release and the repeat after it type nothing.
    const std::vector<Typed> expected = {{"\u015A", ""},
                                         {"", "backspace"},
                                         {"", "backspace"},
                                         {"\U0001F600", ""},
                                         {std::string(sizeof full.text.text, 'a'), ""}};
    EXPECT_EQ(input.keyboard().typed(), expected);
    EXPECT_EQ(input.keyboard().composition(), "\u304B");
    Frames(1);
    EXPECT_TRUE(input.keyboard().typed().empty()) << "typing lasts one frame";
}

TEST_F(SdlInputTest, WithoutAWindowTheClipboardAndTextInputAreTheInputSystemsOwn) {
    // The clipboard starts empty whatever the machine running the test has copied, and returns
    // what was set last.
    EXPECT_EQ(input.GetClipboardText(), "");
    input.SetClipboardText("Budi");
    EXPECT_EQ(input.GetClipboardText(), "Budi");
    EXPECT_FALSE(input.textInputActive());
    input.SetTextInputActive(true);
    EXPECT_TRUE(input.textInputActive());
}

TEST_F(SdlInputTest, MouseYIsTurnedUpward) {
    Motion(100, 50, 5, 10);
    world.Step();
    // The top row 0 becomes 599, so y is 600 - 1 - 50 = 549. The delta only changes sign, from 10
    // down to -10, and x is left alone.
    EXPECT_EQ(input.mouse().position(), Vector2(100, 549));
    EXPECT_EQ(input.mouse().delta(), Vector2(5, -10));

    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;
    Feed(button);
    EXPECT_TRUE(input.mouse().button(engine::MouseButton::Right).isPressed());
    EXPECT_FALSE(input.mouse().button(engine::MouseButton::Left).isPressed());
}

// SDL can report a touch a second time as mouse input. Counting both would turn one tap into a
// touch and a click, so motion and button events with that mouse id must leave the mouse
// untouched.
TEST_F(SdlInputTest, MouseEventsMadeUpFromTouchesAreLeftOut) {
    Motion(100, 50, 5, 10, SDL_TOUCH_MOUSEID);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.which = SDL_TOUCH_MOUSEID;
    button.button.button = SDL_BUTTON_LEFT;
    Feed(button);
    world.Step();
    EXPECT_EQ(input.mouse().delta(), Vector2(0, 0));
    EXPECT_FALSE(input.mouse().button(engine::MouseButton::Left).isPressed());
}

TEST_F(SdlInputTest, FingersAreScaledToTheScreenWithYUp) {
    Finger(SDL_FINGERDOWN, 1234, 0.25f, 0.25f);
    // One finger event is enough to make the touchscreen present, even before the step that lists
    // the touch.
    EXPECT_TRUE(input.IsPresent(engine::DeviceKind::Touchscreen));
    world.Step();
    ASSERT_EQ(input.touchscreen().touches().size(), 1u);
    // x is 0.25 * 800 = 200; y is turned over first, (1 - 0.25) * 600 = 450.
    EXPECT_EQ(input.touchscreen().touches()[0].position, Vector2(200, 450));

    Finger(SDL_FINGERMOTION, 1234, 0.5f, 0.5f);
    world.Step();
    // The finger is now at (400, 300), so it moved by 400 - 200 = 200 and 300 - 450 = -150 since
    // the last step.
    EXPECT_EQ(input.touchscreen().touches()[0].delta, Vector2(200, -150));

    Finger(SDL_FINGERUP, 1234, 0.5f, 0.5f);
    world.Step();
    // A lifted finger stays listed for one step as Ended, so that code polling each frame can see
    // the release; the step after that removes it.
    EXPECT_EQ(input.touchscreen().touches()[0].phase, engine::TouchPhase::Ended);
    world.Step();
    EXPECT_TRUE(input.touchscreen().touches().empty());
}

TEST_F(SdlInputTest, ControllerSticksAndButtons) {
    // No controller is opened here, so the gamepad is marked present by hand before its events are
    // fed.
    input.gamepad().SetPresent(true);
    SDL_Event axis{};
    axis.type = SDL_CONTROLLERAXISMOTION;
    axis.caxis.axis = SDL_CONTROLLER_AXIS_LEFTY;
    // SDL's stick y grows toward the player, so the full negative value has to come out as +1, up.
    axis.caxis.value = -32767;  // pushed away from the player
    Feed(axis);
    axis.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
    axis.caxis.value = 32767;
    Feed(axis);
    SDL_Event button{};
    button.type = SDL_CONTROLLERBUTTONDOWN;
    button.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    Feed(button);
    EXPECT_EQ(input.gamepad().stick(engine::GamepadStick::Left), Vector2(0, 1));
    EXPECT_FLOAT_EQ(input.gamepad().trigger(engine::GamepadTrigger::Right), 1.0f);
    EXPECT_TRUE(input.gamepad().button(engine::GamepadButton::South).isPressed());
}

TEST_F(SdlInputTest, WindowResizeChangesTheScreenSize) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    // For a size change, data1 is the new width and data2 the new height. The new size holds at
    // once, without a step.
    e.window.data1 = 1024;
    e.window.data2 = 768;
    Feed(e);
    EXPECT_EQ(input.screenWidth(), 1024);
    EXPECT_EQ(input.screenHeight(), 768);
}

}  // namespace
