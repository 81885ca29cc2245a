#pragma once
// One action of an action map: a name, a kind and the bindings that feed it. While its map is
// enabled the input system evaluates it once a frame, in the frame's input step (before any
// Update), and raises `performed`:
//   Button       once per press: when the actuation reaches the press point (0.5), or when a
//                bound button went down during the frame (a press and release between two
//                frames still counts once); released again below 0.375.
//   Value        whenever the value changes to something other than zero.
//   PassThrough  whenever any bound control's value changes (and on every press).
// Among several bound controls, Value and Button actions follow the most actuated one;
// a PassThrough action takes the value of the control that changed last.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Event.hpp"
#include "engine/input/ControlPath.hpp"
#include "engine/math/Vector2.hpp"

namespace engine {

class InputActionMap;
class InputSystem;
struct InputControl;
class InputDevice;

enum class InputActionType { Value, Button, PassThrough };

class InputAction {
public:
    static constexpr float kPressPoint = 0.5f;
    static constexpr float kReleasePoint = 0.375f;

    InputAction(InputActionMap& map, std::string name, InputActionType type, std::string id,
                std::string expectedControlType, bool initialStateCheck);
    InputAction(const InputAction&) = delete;
    InputAction& operator=(const InputAction&) = delete;

    const std::string& name() const { return name_; }
    InputActionType type() const { return type_; }
    const std::string& id() const { return id_; }
    const std::string& expectedControlType() const { return expectedControlType_; }
    bool initialStateCheck() const { return initialStateCheck_; }
    InputActionMap& actionMap() const { return map_; }
    // Whether its map is enabled.
    bool enabled() const;

    // Raised during the frame's input step, with this action; ReadValue inside a listener
    // gives the value that performed it.
    Event<InputAction&> performed;

    // Held: the actuation reached the press point and has not fallen below the release point.
    bool IsPressed() const { return pressed_; }
    // Performed during the latest input step of its world.
    bool WasPerformedThisFrame() const;
    // The current value: ReadValue<Vector2>() for two-axis actions ((x, 0) for a button or
    // axis); ReadValue<float>() for buttons and axes (the length of a two-axis value).
    // Zero while the map is disabled.
    template <class T>
    T ReadValue() const;

private:
    friend class InputActionMap;
    friend class InputSystem;

    // One source of values: a plain binding's control, or a whole composite.
    struct Source {
        const InputDevice* device = nullptr;  // plain controls only
        const InputControl* control = nullptr;
        // Composites: the controls of each part, with the devices they belong to.
        struct Part {
            const InputDevice* device;
            const InputControl* control;
        };
        std::vector<Part> up, down, left, right;
        bool isComposite = false;
        Vector2 last;  // for PassThrough: the value seen at the previous evaluation
    };
    struct BindingPlan {  // what the document asks for, kept to resolve on each system
        ControlPath path;
        bool isComposite = false;
        std::vector<std::pair<std::string, ControlPath>> parts;  // part name, path
    };

    void Resolve(const std::vector<const InputDevice*>& devices);
    void ClearResolved() { sources_.clear(); }
    // Starts from the state at enabling: zero when it checks the initial state (the first
    // evaluation then reports held controls), else what the controls read now.
    void Baseline();
    void Reset();
    struct Reading {
        Vector2 value;
        bool isVector = false;
        bool pressEvent = false;
        float magnitude = 0;
    };
    Reading Read(const Source& source) const;
    // One frame's evaluation; returns the values to raise `performed` with, in order.
    std::vector<Reading> Evaluate();
    void SetCurrent(const Reading& reading);

    InputActionMap& map_;
    std::string name_;
    InputActionType type_;
    std::string id_;
    std::string expectedControlType_;
    bool initialStateCheck_;

    std::vector<BindingPlan> plans_;
    std::vector<Source> sources_;
    Vector2 value_;
    bool valueIsVector_ = false;
    bool pressed_ = false;
    uint64_t performedUpdate_ = 0;  // the input step it last performed in; 0 for never
};

template <>
float InputAction::ReadValue<float>() const;
template <>
Vector2 InputAction::ReadValue<Vector2>() const;

}  // namespace engine
