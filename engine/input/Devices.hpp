#pragma once
// The input devices of one world: keyboard, mouse, touch screen, gamepad and joystick. Each
// is either present or absent; an absent device reads as nothing to every action. Pens and
// XR controllers are never present: paths to them resolve to nothing.
//
// Input arrives at any time between frames, from the SDL feed or from code (tests, on-screen
// buttons: `input.keyboard().SetKey("e", true)`), and takes effect in the next frame: its
// start turns what arrived into this frame's state (deltas, pressed/released-this-frame).
// Screen positions and deltas are pixels, x to the right and y upward.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/InputControl.hpp"
#include "engine/math/Vector2.hpp"

namespace engine {

enum class DeviceKind { Keyboard, Mouse, Touchscreen, Gamepad, Joystick, Pen, XRController };

class InputDevice {
public:
    virtual ~InputDevice() = default;
    InputDevice(const InputDevice&) = delete;
    InputDevice& operator=(const InputDevice&) = delete;

    DeviceKind kind() const { return kind_; }
    // The layout names the "<...>" part of a control path matches: the device's own, then
    // the families it belongs to (a mouse and a touch screen are both a "Pointer").
    const std::vector<std::string>& layouts() const { return layouts_; }
    bool present() const { return present_; }
    // Going absent releases everything the device held, without release events, so that
    // nothing is stuck down when it comes back.
    void SetPresent(bool present);

    // The root of the device's control tree; its children are the top-level controls.
    const InputControl& controls() const { return root_; }

    // Start of a frame's input step: what arrived since the last one becomes this frame's
    // state. `time` is the world's unscaled time in seconds. Called by the input system.
    virtual void BeginFrame(double time) = 0;

protected:
    InputDevice(DeviceKind kind, std::vector<std::string> layouts, bool present);
    virtual void ResetState() = 0;

    InputControl root_;

private:
    DeviceKind kind_;
    std::vector<std::string> layouts_;
    bool present_;
};

// Keys are named as in control paths: "a".."z", "digit0".."digit9", "space", "enter",
// "escape", "tab", "backspace", "leftShift", "rightCtrl", "upArrow", "f1".."f12", ...
// Enter and Space carry the usage "Submit", Escape "Cancel". Present from the start.
//
// Typing, for text fields: the text the system's text input delivers (UTF-8, already in the
// layout and script the player types in) and the key presses with their auto-repeats, in the
// order they came, as one frame's list; and the text an input method is composing.
class Keyboard final : public InputDevice {
public:
    // One step of typing: `text` typed, or else `key` pressed or repeated (a key's name).
    struct Typed {
        std::string text;
        std::string key;
        bool operator==(const Typed&) const = default;
    };

    Keyboard();

    // Presses or releases a key; a press is also typing. An unknown name logs a warning and
    // changes nothing; returns whether the key exists.
    bool SetKey(std::string_view name, bool down);
    // Text typed (UTF-8), as SDL's text input event brings it.
    void AddText(std::string_view utf8);
    // An auto-repeat of a held key: typing only, the key stays down.
    void RepeatKey(std::string_view name);
    // What an input method shows as being composed; empty when it is done or cancelled.
    void SetComposition(std::string_view utf8);
    // This frame's typing, in order.
    const std::vector<Typed>& typed() const { return typed_; }
    const std::string& composition() const { return composition_; }
    // The key's state, or none for an unknown name. Names match regardless of case.
    const ButtonState* key(std::string_view name) const;
    static std::span<const std::string_view> KeyNames();

    void BeginFrame(double time) override;

protected:
    void ResetState() override;

private:
    std::vector<ButtonState> keys_;
    std::vector<Typed> pendingTyped_, typed_;
    std::string composition_;
};

enum class MouseButton { Left, Right, Middle };

// Controls: "position", "delta", "scroll" (two-axis), "leftButton", "rightButton",
// "middleButton", and "press" (the left button, as a pointer). Present from the start.
class Mouse final : public InputDevice {
public:
    Mouse();

    // Moves the pointer to `position`; the way there adds to this frame's delta.
    void MoveTo(Vector2 position);
    // Sets the position and adds `delta` separately (relative motion, where the two differ).
    void Move(Vector2 position, Vector2 delta);
    void SetButton(MouseButton button, bool down);
    // Adds wheel movement (notches; y positive away from the user) to this frame's scroll.
    void AddScroll(Vector2 amount);

    Vector2 position() const { return position_; }
    // Movement and wheel of the current frame.
    Vector2 delta() const { return delta_; }
    Vector2 scroll() const { return scroll_; }
    const ButtonState& button(MouseButton button) const { return buttons_[static_cast<size_t>(button)]; }

    void BeginFrame(double time) override;

protected:
    void ResetState() override;

private:
    Vector2 position_;
    Vector2 pendingDelta_, delta_;
    Vector2 pendingScroll_, scroll_;
    std::array<ButtonState, 3> buttons_;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger as the current frame sees it.
struct Touch {
    int fingerIndex = 0;  // 0..9; a finger keeps its index while it touches
    Vector2 position;
    Vector2 startPosition;
    Vector2 delta;  // movement during this frame
    TouchPhase phase = TouchPhase::Began;
    double startTime = 0;  // unscaled time of the frame in which it began
    bool isTap = false;    // ended this frame, soon after it began and near where it began
};

// Fingers take the lowest free index when they go down. The touch list of a frame holds every
// finger down in it and those lifted during it (phase Ended or Canceled), by finger index.
// The primary touch is the one of the list that went down first; the screen's pointer
// controls ("position", "delta", "press") follow it. Controls: "primaryTouch" and "touch0"
// to "touch9", each with "position", "delta", "press" and "tap". Absent until set present.
class Touchscreen final : public InputDevice {
public:
    static constexpr int kMaxTouches = 10;
    static constexpr double kTapTime = 0.2;     // seconds from touching down to lifting, at most
    static constexpr float kTapRadius = 10.0f;  // pixels from where it went down, at most

    Touchscreen();

    // A finger goes down; returns its index, or -1 when ten fingers are already down.
    int BeginTouch(Vector2 position);
    // Moves, lifts or loses a finger that is down; other indices are ignored.
    void MoveTouch(int finger, Vector2 position);
    void EndTouch(int finger);
    void CancelTouch(int finger);

    const std::vector<Touch>& touches() const { return touches_; }
    // The primary touch of this frame, or none.
    const Touch* primaryTouch() const;

    void BeginFrame(double time) override;

protected:
    void ResetState() override;

private:
    struct Slot {
        bool down = false;
        bool beganPending = false;
        bool endPending = false;
        bool canceled = false;
        bool inFrame = false;       // in this frame's touch list
        bool endedInFrame = false;  // listed as lifted; free from the next frame on
        Vector2 position, startPosition, pendingDelta;
        uint64_t sequence = 0;
        double startTime = 0;
        Touch frame;
        ButtonState press, tap;
    };
    ControlSample SampleSlot(int slot, int what) const;
    InputControl TouchControls(std::string name, const std::function<int()>& slot) const;
    void End(int finger, bool canceled);

    std::array<Slot, kMaxTouches> slots_;
    std::vector<Touch> touches_;
    int primary_ = -1;
    uint64_t nextSequence_ = 1;
};

enum class GamepadButton {
    South,
    East,
    West,
    North,
    LeftShoulder,
    RightShoulder,
    LeftStickPress,
    RightStickPress,
    Start,
    Select,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight
};
enum class GamepadStick { Left, Right };
enum class GamepadTrigger { Left, Right };

// Controls: "leftStick", "rightStick", "dpad" (two-axis, with "up", "down", "left", "right",
// "x", "y"), "buttonSouth" (usage "Submit"), "buttonEast" (usage "Cancel"), "buttonWest",
// "buttonNorth", "leftShoulder", "rightShoulder", "leftStickPress", "rightStickPress",
// "start", "select", "leftTrigger", "rightTrigger" (0 to 1). Absent until set present.
class Gamepad final : public InputDevice {
public:
    Gamepad();

    void SetButton(GamepadButton button, bool down);
    // Each axis is clamped to -1..1; y is up.
    void SetStick(GamepadStick stick, Vector2 value);
    // Clamped to 0..1.
    void SetTrigger(GamepadTrigger trigger, float value);

    const ButtonState& button(GamepadButton b) const { return buttons_[static_cast<size_t>(b)]; }
    Vector2 stick(GamepadStick s) const { return sticks_[static_cast<size_t>(s)]; }
    float trigger(GamepadTrigger t) const { return triggers_[static_cast<size_t>(t)]; }
    // The d-pad as a vector: right minus left, up minus down.
    Vector2 dpad() const;

    void BeginFrame(double time) override;

protected:
    void ResetState() override;

private:
    std::array<ButtonState, 14> buttons_;
    std::array<Vector2, 2> sticks_;
    std::array<float, 2> triggers_{};
};

// Controls: "stick" (two-axis), "hat" (two-axis, usage "Hatswitch") and "trigger" (usage
// "PrimaryTrigger"). Absent until set present.
class Joystick final : public InputDevice {
public:
    Joystick();

    // Each axis clamped to -1..1; y is up.
    void SetStick(Vector2 value);
    // Each axis -1, 0 or 1; y is up.
    void SetHat(Vector2 value);
    void SetTrigger(bool down);

    Vector2 stick() const { return stick_; }
    Vector2 hat() const { return hat_; }
    const ButtonState& trigger() const { return trigger_; }

    void BeginFrame(double time) override;

protected:
    void ResetState() override;

private:
    Vector2 stick_, hat_;
    ButtonState trigger_;
};

}  // namespace engine
