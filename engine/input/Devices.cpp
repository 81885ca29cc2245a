/*
 * Holds the input state of keyboard, mouse, touchscreen, gamepad and joystick, each with a tree of
 * named controls that read the device's own fields. Setters may run many times between frames:
 * typed entries, mouse movement, scroll and touches gather in pending fields, and BeginFrame turns
 * them into what readers see for that frame. Sticks, triggers, the hat and the mouse position
 * change at once. Buttons go through ButtonState, which each device steps in its own BeginFrame.
 * The control trees keep `this` and pointers to members, so they hold only while the device stays
 * at its address.
 */
#include "engine/input/Devices.hpp"

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

// clang-format off
constexpr std::string_view kKeyNames[] = {
    "space", "enter", "tab", "backquote", "quote", "semicolon", "comma", "period", "slash", "backslash",
    "leftBracket", "rightBracket", "minus", "equals",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
    "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "digit1", "digit2", "digit3", "digit4", "digit5", "digit6", "digit7", "digit8", "digit9", "digit0",
    "leftShift", "rightShift", "leftAlt", "rightAlt", "leftCtrl", "rightCtrl", "leftMeta", "rightMeta",
    "contextMenu", "escape", "leftArrow", "rightArrow", "upArrow", "downArrow",
    "backspace", "pageDown", "pageUp", "home", "end", "insert", "delete", "capsLock", "numLock",
    "printScreen", "scrollLock", "pause",
    "numpadEnter", "numpadDivide", "numpadMultiply", "numpadPlus", "numpadMinus", "numpadPeriod",
    "numpadEquals", "numpad0", "numpad1", "numpad2", "numpad3", "numpad4", "numpad5", "numpad6",
    "numpad7", "numpad8", "numpad9",
    "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12",
};
// clang-format on

bool SameName(std::string_view a, std::string_view b) {
    // Sizes must be compared first, because this form of std::equal reads as many characters from
    // b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The result indexes both the name table and keys_, which have the same length and order; -1 means
// the name is unknown.
int KeyIndex(std::string_view name) {
    for (size_t i = 0; i < std::size(kKeyNames); ++i)
        if (SameName(kKeyNames[i], name)) return static_cast<int>(i);
    return -1;
}

// Each axis is limited by itself, so (1.2, -0.5) becomes (1, -0.5), and a full diagonal (1, 1)
// keeps its length of about 1.41.
Vector2 ClampAxes(Vector2 v, float low) { return {std::clamp(v.x, low, 1.0f), std::clamp(v.y, low, 1.0f)}; }

}  // namespace

// ---- InputDevice ----

InputDevice::InputDevice(DeviceKind kind, std::vector<std::string> layouts, bool present)
    : kind_(kind), layouts_(std::move(layouts)), present_(present) {}

// Only the change from present to absent clears the state, so keys or fingers held at that moment
// do not stay down. Repeating the same value changes nothing, and the setters work whatever the
// presence is.
void InputDevice::SetPresent(bool present) {
    if (present_ && !present) ResetState();
    present_ = present;
}

// ---- Keyboard ----

Keyboard::Keyboard() : InputDevice(DeviceKind::Keyboard, {"Keyboard"}, true), keys_(std::size(kKeyNames)) {
    // Each control keeps a pointer to its element of keys_, so the vector gets its full size in
    // the initializer list and must not be resized later.
    for (size_t i = 0; i < keys_.size(); ++i) {
        std::vector<std::string> usages;
        if (kKeyNames[i] == "enter" || kKeyNames[i] == "space") usages = {"Submit"};
        if (kKeyNames[i] == "escape") usages = {"Cancel"};
        root_.children.push_back(
            InputControl::Button(std::string(kKeyNames[i]), &keys_[i], std::move(usages)));
    }
}

// Names match regardless of case; an unknown one logs a warning, changes nothing and returns
// false.
bool Keyboard::SetKey(std::string_view name, bool down) {
    int i = KeyIndex(name);
    if (i < 0) {
        Log::Warning("Input: no key named \"" + std::string(name) + "\"");
        return false;
    }
    ButtonState& key = keys_[static_cast<size_t>(i)];
    // Tested before Set changes the key, so that a second "down" for a held key adds no typed
    // entry; repeats come through RepeatKey. The entry carries the table's spelling of the name,
    // not the caller's.
    if (down && !key.isPressed())
        pendingTyped_.push_back({{}, std::string(kKeyNames[static_cast<size_t>(i)])});
    key.Set(down);
    return true;
}

// Typed entries hold either text or a key name, never both, and share one queue, which keeps text
// and key presses in the order they arrived.
void Keyboard::AddText(std::string_view utf8) {
    if (!utf8.empty()) pendingTyped_.push_back({std::string(utf8), {}});
}

// Adds another typed entry for a key that is held, without touching its button state. Unknown
// names and released keys are ignored silently.
void Keyboard::RepeatKey(std::string_view name) {
    const int i = KeyIndex(name);
    if (i >= 0 && keys_[static_cast<size_t>(i)].isPressed())
        pendingTyped_.push_back({{}, std::string(kKeyNames[static_cast<size_t>(i)])});
}

// Unlike typed entries, the composition is not tied to a frame: it stays until it is replaced or
// the state is reset.
void Keyboard::SetComposition(std::string_view utf8) { composition_ = utf8; }

// Returns null for an unknown name. The pointer leads into keys_, so it follows the key's later
// changes.
const ButtonState* Keyboard::key(std::string_view name) const {
    int i = KeyIndex(name);
    return i < 0 ? nullptr : &keys_[static_cast<size_t>(i)];
}

std::span<const std::string_view> Keyboard::KeyNames() { return kKeyNames; }

void Keyboard::BeginFrame(double /*time*/) {
    for (auto& k : keys_) k.BeginFrame();
    // What was typed since the last frame becomes readable for this frame, and last frame's
    // entries are dropped. Swapping lets both vectors keep their storage.
    typed_.swap(pendingTyped_);
    pendingTyped_.clear();
}

void Keyboard::ResetState() {
    for (auto& k : keys_) k.Reset();
    pendingTyped_.clear();
    typed_.clear();
    composition_.clear();
}

// ---- Mouse ----

Mouse::Mouse() : InputDevice(DeviceKind::Mouse, {"Mouse", "Pointer"}, true) {
    // The "press" control shares the left button's state, so a path written for any pointer device
    // also works with the mouse.
    root_.children = {
        InputControl::Vector("position", [this] { return position_; }),
        InputControl::Vector("delta", [this] { return delta_; }),
        InputControl::Vector("scroll", [this] { return scroll_; }),
        InputControl::Button("leftButton", &buttons_[0]),
        InputControl::Button("rightButton", &buttons_[1]),
        InputControl::Button("middleButton", &buttons_[2]),
        InputControl::Button("press", &buttons_[0]),
    };
}

// The difference is worked out before Move overwrites position_; the other way round it would be
// zero.
void Mouse::MoveTo(Vector2 position) { Move(position, position - position_); }

// Position and movement are given separately, so the delta need not equal the change of position.
// Several moves in one frame add up: deltas of 3 and -1 read as 2.
void Mouse::Move(Vector2 position, Vector2 delta) {
    position_ = position;
    pendingDelta_ += delta;
}

void Mouse::SetButton(MouseButton button, bool down) { buttons_[static_cast<size_t>(button)].Set(down); }

void Mouse::AddScroll(Vector2 amount) { pendingScroll_ += amount; }

void Mouse::BeginFrame(double /*time*/) {
    delta_ = pendingDelta_;
    scroll_ = pendingScroll_;
    // Clearing the pending sums makes each movement count in one frame only; without new input the
    // next frame reads zero.
    pendingDelta_ = pendingScroll_ = Vector2{};
    for (auto& b : buttons_) b.BeginFrame();
}

// The position is kept, so the next MoveTo measures its delta from where the pointer last was.
void Mouse::ResetState() {
    pendingDelta_ = delta_ = pendingScroll_ = scroll_ = Vector2{};
    for (auto& b : buttons_) b.Reset();
}

// ---- Touchscreen ----

namespace {
enum TouchPart { kPosition, kDelta };
}

Touchscreen::Touchscreen() : InputDevice(DeviceKind::Touchscreen, {"Touchscreen", "Pointer"}, false) {
    // The slot is looked up at each read, so these controls follow whichever finger is primary
    // then, while "touch0" and the others stay with their fixed slot.
    auto primary = [this] { return primary_; };
    root_.children.push_back(TouchControls("primaryTouch", primary));
    for (int i = 0; i < kMaxTouches; ++i)
        root_.children.push_back(TouchControls("touch" + std::to_string(i), [i] { return i; }));
    // The screen as a pointer follows its primary touch.
    for (const auto& c : root_.children.front().children)
        if (c.name == "position" || c.name == "delta" || c.name == "press") root_.children.push_back(c);
}

// Builds a node with no reader of its own; only its children can be read. A slot function that
// gives -1, as with no primary touch, yields zero or default samples.
InputControl Touchscreen::TouchControls(std::string name, const std::function<int()>& slot) const {
    InputControl node{std::move(name), {}, {}, {}};
    node.children = {
        InputControl::Vector("position", [this, slot] { return SampleSlot(slot(), kPosition).value; }),
        InputControl::Vector("delta", [this, slot] { return SampleSlot(slot(), kDelta).value; }),
        InputControl{"press",
                     {},
                     [this, slot] {
                         int s = slot();
                         return s < 0 ? ControlSample{} : slots_[static_cast<size_t>(s)].press.Sample();
                     },
                     {}},
        InputControl{"tap",
                     {},
                     [this, slot] {
                         int s = slot();
                         return s < 0 ? ControlSample{} : slots_[static_cast<size_t>(s)].tap.Sample();
                     },
                     {}},
    };
    return node;
}

ControlSample Touchscreen::SampleSlot(int slot, int what) const {
    // A slot's frame data stays behind after its touch is gone, so inFrame must be checked before
    // using it.
    if (slot < 0 || !slots_[static_cast<size_t>(slot)].inFrame) return {{}, true, false};
    const Touch& t = slots_[static_cast<size_t>(slot)].frame;
    return {what == kPosition ? t.position : t.delta, true, false};
}

int Touchscreen::BeginTouch(Vector2 position) {
    for (int i = 0; i < kMaxTouches; ++i) {
        Slot& s = slots_[static_cast<size_t>(i)];
        // A slot is reused only after its ended touch has been shown for a full frame; until then
        // a new touch takes another slot. The finger number returned is the slot index, or -1 when
        // none is free.
        if (s.down || s.endPending || s.endedInFrame) continue;
        s.down = true;
        s.beganPending = true;
        s.canceled = false;
        s.position = s.startPosition = position;
        s.pendingDelta = Vector2{};
        // Slot numbers are reused, so this growing number is what tells which touch began first.
        s.sequence = nextSequence_++;
        s.press.Set(true);
        return i;
    }
    return -1;
}

void Touchscreen::MoveTouch(int finger, Vector2 position) {
    if (finger < 0 || finger >= kMaxTouches) return;
    Slot& s = slots_[static_cast<size_t>(finger)];
    if (!s.down) return;
    // Steps add up until the next frame: x going from 10 to 14 and then to 11 gives a delta of 1.
    s.pendingDelta += position - s.position;
    s.position = position;
}

void Touchscreen::EndTouch(int finger) { End(finger, false); }
void Touchscreen::CancelTouch(int finger) { End(finger, true); }

// The touch is only marked here, and the next BeginFrame reports it one last time. Ending a finger
// that is not down does nothing, so a second end cannot replace the first one's canceled flag.
void Touchscreen::End(int finger, bool canceled) {
    if (finger < 0 || finger >= kMaxTouches) return;
    Slot& s = slots_[static_cast<size_t>(finger)];
    if (!s.down) return;
    s.down = false;
    s.endPending = true;
    s.canceled = canceled;
    s.press.Set(false);
}

// Null when no touch is in the frame. The pointer leads to slot data that BeginFrame rewrites, so
// it should not be kept across frames.
const Touch* Touchscreen::primaryTouch() const {
    return primary_ < 0 ? nullptr : &slots_[static_cast<size_t>(primary_)].frame;
}

void Touchscreen::BeginFrame(double time) {
    touches_.clear();
    primary_ = -1;
    uint64_t firstSequence = 0;
    for (int i = 0; i < kMaxTouches; ++i) {
        Slot& s = slots_[static_cast<size_t>(i)];
        s.endedInFrame = false;
        // A finger lifted since the last frame still counts, so even a touch that began and ended
        // between two frames is reported once.
        s.inFrame = s.down || s.endPending;
        if (s.inFrame) {
            // BeginTouch gets no time, so a touch starts at the time of the first frame that shows
            // it.
            if (s.beganPending) s.startTime = time;
            Touch& t = s.frame;
            t.fingerIndex = i;
            t.position = s.position;
            t.startPosition = s.startPosition;
            t.delta = s.pendingDelta;
            t.startTime = s.startTime;
            // An end wins over a beginning: a touch that did both since the last frame is reported
            // as Ended, or Canceled, without a Began.
            if (s.endPending)
                t.phase = s.canceled ? TouchPhase::Canceled : TouchPhase::Ended;
            else if (s.beganPending)
                t.phase = TouchPhase::Began;
            else
                t.phase = s.pendingDelta == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
            // Distance is measured from start point to end point, not along the path. A canceled
            // touch is never a tap.
            t.isTap = s.endPending && !s.canceled && time - s.startTime <= kTapTime &&
                      (s.position - s.startPosition).magnitude() <= kTapRadius;
            // Must copy endPending before the next line clears it; this is what keeps BeginTouch
            // away from the slot until the following frame.
            s.endedInFrame = s.endPending;
            s.beganPending = s.endPending = false;
            s.pendingDelta = Vector2{};
            touches_.push_back(t);
            // The earliest touch is primary, whatever its slot: with sequence 5 in slot 0 and 3 in
            // slot 1, slot 1 wins. When it leaves, the next earliest takes over.
            if (primary_ < 0 || s.sequence < firstSequence) {
                primary_ = i;
                firstSequence = s.sequence;
            }
        }
        // Runs for empty slots too, so a tap goes back to false in the frame after it. The inFrame
        // test matters because the old frame data may still say isTap.
        s.tap.Set(s.inFrame && s.frame.isTap);
        s.press.BeginFrame();
        s.tap.BeginFrame();
    }
}

// Touches vanish here without an Ended or Canceled phase. Finger numbers still held by callers are
// then ignored by MoveTouch and EndTouch until their slots are taken again.
void Touchscreen::ResetState() {
    for (auto& s : slots_) s = Slot{};
    touches_.clear();
    primary_ = -1;
}

// ---- Gamepad ----

Gamepad::Gamepad() : InputDevice(DeviceKind::Gamepad, {"Gamepad"}, false) {
    auto button = [this](GamepadButton b) { return &buttons_[static_cast<size_t>(b)]; };
    InputControl dpadNode = InputControl::Vector("dpad", [this] { return dpad(); });
    // The d-pad's directions are its real buttons, so presses between frames still count.
    for (auto& c : dpadNode.children) {
        // Each replacement keeps the child's name, so paths such as "<Gamepad>/dpad/up" still find
        // it.
        if (c.name == "up") c = InputControl::Button("up", button(GamepadButton::DpadUp));
        if (c.name == "down") c = InputControl::Button("down", button(GamepadButton::DpadDown));
        if (c.name == "left") c = InputControl::Button("left", button(GamepadButton::DpadLeft));
        if (c.name == "right") c = InputControl::Button("right", button(GamepadButton::DpadRight));
    }
    root_.children = {
        InputControl::Vector("leftStick", [this] { return sticks_[0]; }),
        InputControl::Vector("rightStick", [this] { return sticks_[1]; }),
        std::move(dpadNode),
        InputControl::Button("buttonSouth", button(GamepadButton::South), {"Submit"}),
        InputControl::Button("buttonEast", button(GamepadButton::East), {"Cancel"}),
        InputControl::Button("buttonWest", button(GamepadButton::West)),
        InputControl::Button("buttonNorth", button(GamepadButton::North)),
        InputControl::Button("leftShoulder", button(GamepadButton::LeftShoulder)),
        InputControl::Button("rightShoulder", button(GamepadButton::RightShoulder)),
        InputControl::Button("leftStickPress", button(GamepadButton::LeftStickPress)),
        InputControl::Button("rightStickPress", button(GamepadButton::RightStickPress)),
        InputControl::Button("start", button(GamepadButton::Start)),
        InputControl::Button("select", button(GamepadButton::Select)),
        InputControl::Axis("leftTrigger", [this] { return triggers_[0]; }),
        InputControl::Axis("rightTrigger", [this] { return triggers_[1]; }),
    };
}

void Gamepad::SetButton(GamepadButton button, bool down) { buttons_[static_cast<size_t>(button)].Set(down); }

void Gamepad::SetStick(GamepadStick stick, Vector2 value) {
    sticks_[static_cast<size_t>(stick)] = ClampAxes(value, -1.0f);
}

void Gamepad::SetTrigger(GamepadTrigger trigger, float value) {
    triggers_[static_cast<size_t>(trigger)] = std::clamp(value, 0.0f, 1.0f);
}

// Opposite directions cancel out: left and right together give x = 0. A diagonal gives (1, 1), not
// a vector of length one.
Vector2 Gamepad::dpad() const {
    auto down = [this](GamepadButton b) { return button(b).isPressed() ? 1.0f : 0.0f; };
    return {down(GamepadButton::DpadRight) - down(GamepadButton::DpadLeft),
            down(GamepadButton::DpadUp) - down(GamepadButton::DpadDown)};
}

// Only buttons need a frame step; sticks and triggers keep their last value until it is set again
// or reset.
void Gamepad::BeginFrame(double /*time*/) {
    for (auto& b : buttons_) b.BeginFrame();
}

void Gamepad::ResetState() {
    for (auto& b : buttons_) b.Reset();
    sticks_ = {};
    triggers_ = {};
}

// ---- Joystick ----

Joystick::Joystick() : InputDevice(DeviceKind::Joystick, {"Joystick"}, false) {
    root_.children = {
        InputControl::Vector("stick", [this] { return stick_; }),
        InputControl::Vector("hat", [this] { return hat_; }, {"Hatswitch"}),
        InputControl::Button("trigger", &trigger_, {"PrimaryTrigger"}),
    };
}

void Joystick::SetStick(Vector2 value) { stick_ = ClampAxes(value, -1.0f); }

// Reduces each axis to -1, 0 or 1 with no dead zone, so (0.3, -0.7) becomes (1, -1).
void Joystick::SetHat(Vector2 value) {
    auto sign = [](float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); };
    hat_ = {sign(value.x), sign(value.y)};
}

void Joystick::SetTrigger(bool down) { trigger_.Set(down); }

void Joystick::BeginFrame(double /*time*/) { trigger_.BeginFrame(); }

void Joystick::ResetState() {
    stick_ = hat_ = Vector2{};
    trigger_.Reset();
}

}  // namespace engine
