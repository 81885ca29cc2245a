#pragma once
// The controls of an input device as the action system sees them: a tree of named nodes
// ("leftStick" with "up", "down", "left", "right", "x", "y"), each able to say what it reads
// in the current frame. Control paths ("<Gamepad>/leftStick/up") are matched against it.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/math/Vector2.hpp"

namespace engine {

// What one control reads in the current frame.
struct ControlSample {
    Vector2 value;            // a button or an axis in x (y stays 0); a two-axis control in both
    bool isVector = false;    // true for two-axis controls
    bool pressEvent = false;  // a button went down during the frame (it may be up again already)

    // How far the control is actuated: |x| for a button or axis, the length of a vector.
    float Magnitude() const { return isVector ? value.magnitude() : std::fabs(value.x); }
};

// A button's state across frames. Presses and releases arrive at any time between frames;
// the frame's start (BeginFrame) turns them into this frame's flags, so a press and release
// that both land before a frame still count as one press in it.
class ButtonState {
public:
    bool isPressed() const { return down_; }
    // Went down (or up) at least once between the previous frame's start and this one's.
    bool wasPressedThisFrame() const { return pressedThisFrame_; }
    bool wasReleasedThisFrame() const { return releasedThisFrame_; }

    void Set(bool down) {
        if (down == down_) return;
        down_ = down;
        (down ? pendingPress_ : pendingRelease_) = true;
    }
    void BeginFrame() {
        pressedThisFrame_ = pendingPress_;
        releasedThisFrame_ = pendingRelease_;
        pendingPress_ = pendingRelease_ = false;
    }
    // Back to released without a release event (the device went away).
    void Reset() { *this = ButtonState{}; }

    ControlSample Sample() const { return {{down_ ? 1.0f : 0.0f, 0}, false, pressedThisFrame_}; }

private:
    bool down_ = false;
    bool pendingPress_ = false;
    bool pendingRelease_ = false;
    bool pressedThisFrame_ = false;
    bool releasedThisFrame_ = false;
};

// One node of a device's control tree. `read` is empty for pure grouping nodes.
struct InputControl {
    std::string name;
    std::vector<std::string> usages;  // "Submit", "Cancel", "Hatswitch"...
    std::function<ControlSample()> read;
    std::vector<InputControl> children;

    static InputControl Button(std::string name, const ButtonState* state,
                               std::vector<std::string> usages = {});
    static InputControl Axis(std::string name, std::function<float()> read);
    // A two-axis control with the children "x", "y" (axes) and "up", "down", "left",
    // "right" (each 0 to 1: how far the vector points that way).
    static InputControl Vector(std::string name, const std::function<Vector2()>& read,
                               std::vector<std::string> usages = {});
};

}  // namespace engine
