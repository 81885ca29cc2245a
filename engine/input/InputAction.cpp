/*
 * Turns the state of bound controls into an action's value, its held state and the readings to
 * raise `performed` with. Resolve matches the binding plans against the devices and fills
 * `sources_`; Read samples one source; Evaluate reads them all once and applies the rule of the
 * action's type. Baseline and Reset set the state that the next Evaluate compares with, so
 * Baseline has to run after Resolve, when the sources exist. Raising the event and recording the
 * update it happened in are left to the caller.
 */
#include "engine/input/InputAction.hpp"

#include <algorithm>
#include <utility>

#include "engine/input/Devices.hpp"
#include "engine/input/InputActionMap.hpp"
#include "engine/input/InputControl.hpp"
#include "engine/input/InputSystem.hpp"

namespace engine {
namespace {

enum class Part { Up, Down, Left, Right, None };

// The match is exact and lower case: "Up" gives None, and Resolve then drops that part without a
// message.
Part PartOf(std::string_view name) {
    if (name == "up") return Part::Up;
    if (name == "down") return Part::Down;
    if (name == "left") return Part::Left;
    if (name == "right") return Part::Right;
    return Part::None;
}

}  // namespace

InputAction::InputAction(InputActionMap& map, std::string name, InputActionType type, std::string id,
                         std::string expectedControlType, bool initialStateCheck)
    : map_(map),
      name_(std::move(name)),
      type_(type),
      id_(std::move(id)),
      expectedControlType_(std::move(expectedControlType)),
      initialStateCheck_(initialStateCheck) {}

bool InputAction::enabled() const { return map_.enabled(); }

// An action of a map without a system has no update to compare with and reads as not performed.
// The test for 0 keeps an action that has yet to perform from matching a system whose count is
// still 0.
bool InputAction::WasPerformedThisFrame() const {
    return performedUpdate_ != 0 && map_.system() && performedUpdate_ == map_.system()->updateCount();
}

template <>
float InputAction::ReadValue<float>() const {
    // A vector gives its length, so (0.6, 0.8) reads 1. A button or axis gives x itself, which
    // keeps the sign: an axis at -0.5 reads -0.5, not 0.5.
    return valueIsVector_ ? value_.magnitude() : value_.x;
}

template <>
Vector2 InputAction::ReadValue<Vector2>() const {
    return value_;
}

// Absent devices are matched too, since Read checks presence on each call; a device can come or go
// without a new Resolve. The sources keep plain pointers to devices and controls, which must
// outlive them or be dropped through ClearResolved.
void InputAction::Resolve(const std::vector<const InputDevice*>& devices) {
    sources_.clear();
    std::vector<const InputControl*> found;
    for (const BindingPlan& plan : plans_) {
        if (plan.isComposite) {
            Source source;
            source.isComposite = true;
            for (const auto& [partName, path] : plan.parts) {
                std::vector<Source::Part>* list = nullptr;
                switch (PartOf(partName)) {
                    case Part::Up: list = &source.up; break;
                    case Part::Down: list = &source.down; break;
                    case Part::Left: list = &source.left; break;
                    case Part::Right: list = &source.right; break;
                    case Part::None: break;
                }
                if (!list) continue;
                for (const InputDevice* device : devices) {
                    found.clear();
                    path.Match(*device, found);
                    for (const InputControl* control : found) list->push_back({device, control});
                }
            }
            // A composite stays one source however many controls feed it, and is added even when
            // no part matched; it then reads as zero.
            sources_.push_back(std::move(source));
            continue;
        }
        for (const InputDevice* device : devices) {
            found.clear();
            plan.path.Match(*device, found);
            for (const InputControl* control : found) {
                Source source;
                source.device = device;
                source.control = control;
                sources_.push_back(std::move(source));
            }
        }
    }
}

InputAction::Reading InputAction::Read(const Source& source) const {
    Reading r;
    if (!source.isComposite) {
        if (!source.device->present()) return r;
        ControlSample s = source.control->read();
        return {s.value, s.isVector, s.pressEvent, s.Magnitude()};
    }
    // Takes the strongest control of one direction, capped at 1, so two keys bound to "up" and
    // held together still give 1, not 2. A press on any of them marks the whole composite as
    // pressed in this frame.
    auto part = [&r](const std::vector<Source::Part>& controls) {
        float most = 0;
        for (const auto& p : controls) {
            if (!p.device->present()) continue;
            ControlSample s = p.control->read();
            most = std::max(most, s.Magnitude());
            r.pressEvent = r.pressEvent || s.pressEvent;
        }
        return std::min(most, 1.0f);
    };
    float up = part(source.up), down = part(source.down), left = part(source.left),
          right = part(source.right);
    // Opposite parts cancel: left and right both at 1 give x = 0. Up and right at 1 give (1, 1),
    // whose magnitude is about 1.41, as the vector is not normalized.
    r.value = {right - left, up - down};
    r.isVector = true;
    r.magnitude = r.value.magnitude();
    return r;
}

void InputAction::SetCurrent(const Reading& reading) {
    value_ = reading.value;
    valueIsVector_ = reading.isVector;
}

// Without the initial state check, a control already held at enabling counts as old: a held button
// sets `pressed_`, so it must fall below the release point before its actuation can perform the
// action again. With the check, everything stays zero and the first Evaluate sees the held control
// as a change.
void InputAction::Baseline() {
    Reset();
    if (initialStateCheck_) return;
    float actuation = 0;
    const Reading* strongest = nullptr;
    std::vector<Reading> readings;
    readings.reserve(sources_.size());
    for (auto& source : sources_) {
        readings.push_back(Read(source));
        source.last = readings.back().value;
    }
    // Pointers into `readings` are taken after it is filled, so no growth can move what
    // `strongest` points to.
    for (const auto& r : readings)
        if (!strongest || r.magnitude > actuation) {
            strongest = &r;
            actuation = r.magnitude;
        }
    pressed_ = actuation >= kPressPoint;
    if (strongest) SetCurrent(*strongest);
}

void InputAction::Reset() {
    value_ = Vector2{};
    valueIsVector_ = false;
    pressed_ = false;
    // Clears what PassThrough compares with, as `value_` is cleared for Value. `performedUpdate_`
    // is kept, so disabling a map does not by itself undo WasPerformedThisFrame.
    for (auto& source : sources_) source.last = Vector2{};
}

std::vector<InputAction::Reading> InputAction::Evaluate() {
    std::vector<Reading> readings;
    readings.reserve(sources_.size());
    for (const auto& source : sources_) readings.push_back(Read(source));

    Reading strongest;
    bool pressEvent = false;
    for (const auto& r : readings) {
        // The strict comparison lets the earlier source win a tie, in the order of the bindings
        // and then of the devices.
        if (r.magnitude > strongest.magnitude) strongest = r;
        pressEvent = pressEvent || r.pressEvent;
    }
    bool wasPressed = pressed_;
    // The gap between the two points stops jitter from counting as new presses: 0.6, 0.45, 0.55 is
    // one press, while 0.6, 0.3, 0.55 is two.
    if (!pressed_ && strongest.magnitude >= kPressPoint)
        pressed_ = true;
    else if (pressed_ && strongest.magnitude < kReleasePoint)
        pressed_ = false;

    std::vector<Reading> fire;
    switch (type_) {
        case InputActionType::Button:
            SetCurrent(strongest);
            // A press between two frames that is already released again still counts once.
            if (!wasPressed && (pressed_ || pressEvent)) fire.push_back(strongest);
            break;
        case InputActionType::Value: {
            // Must be compared before SetCurrent overwrites `value_`. For readings 0, 0.3, 0.3, 0
            // only the second fires; the return to zero is stored without being raised.
            bool changed = strongest.value != value_;
            SetCurrent(strongest);
            if (changed && strongest.value != Vector2{}) fire.push_back(strongest);
            break;
        }
        case InputActionType::PassThrough:
            for (size_t i = 0; i < readings.size(); ++i) {
                // Each source is compared with its own last value, so one control held steady does
                // not hide a change in another. Several can fire in one frame; the last in source
                // order becomes the current value, and with none firing the old value stays.
                if (readings[i].value != sources_[i].last || readings[i].pressEvent)
                    fire.push_back(readings[i]);
                sources_[i].last = readings[i].value;
            }
            if (!fire.empty()) SetCurrent(fire.back());
            break;
    }
    return fire;
}

}  // namespace engine
