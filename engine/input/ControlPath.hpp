#pragma once
// A control path of the action map document, parsed once: "<Keyboard>/e",
// "<Gamepad>/leftStick/up", "<Touchscreen>/touch*/position", "*/{Submit}". The first part
// names the device by layout ("<Pointer>" matches every pointer device, "*" any device); each
// later part names a control below the previous one, with "*" as a wildcard inside a name,
// or "{Usage}" for the controls that carry that usage. Names match regardless of case.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InputDevice;
struct InputControl;

class ControlPath {
public:
    // Never fails: a text that is not a control path gives a path that matches nothing.
    static ControlPath Parse(std::string_view text);

    bool valid() const { return valid_; }
    // Adds every readable control of `device` that the path names (none when the device's
    // layouts do not match). Presence is not looked at: the caller checks it when reading.
    void Match(const InputDevice& device, std::vector<const InputControl*>& out) const;

private:
    struct Segment {
        std::string text;
        bool isUsage = false;
    };

    bool valid_ = false;
    bool anyDevice_ = false;
    std::string layout_;
    std::vector<Segment> segments_;
};

// '*' in `pattern` stands for any run of characters; letters match regardless of case.
bool MatchesName(std::string_view pattern, std::string_view name);

}  // namespace engine
