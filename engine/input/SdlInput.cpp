/*
 * Translates SDL events into calls on the input system's devices. Feed switches on the event type,
 * converts key names, axis ranges and the direction of y, and writes the result to a device; the
 * flags for the frame are made later, when InputSystem::Update begins the devices' frame. Handles
 * keeps what must last between events: the opened controllers and joysticks, and the touch that
 * each finger drives. SDL's functions are reached through the loaded library, so code that holds
 * no opened device asks HaveSdl before it calls Api.
 */
#include "engine/input/SdlInput.hpp"

#include <algorithm>
#include <cstring>
#include <map>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/InputSystem.hpp"
#include "engine/platform/SdlLibrary.hpp"

namespace engine {
namespace {

// Names a key by its physical position (the scancode), not by the character the keyboard layout
// puts there. A key without a name gives null, and Feed then drops the event. The range tests rely
// on SDL numbering the letters, digits, function keys and keypad digits consecutively.
const char* KeyName(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        static const char* const letters[] = {"a", "b", "c", "d", "e", "f", "g", "h", "i",
                                              "j", "k", "l", "m", "n", "o", "p", "q", "r",
                                              "s", "t", "u", "v", "w", "x", "y", "z"};
        return letters[code - SDL_SCANCODE_A];
    }
    // SDL places 0 after 9, as on the keyboard, so the table ends with "digit0": SDL_SCANCODE_0
    // lies 9 past SDL_SCANCODE_1.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_0) {
        static const char* const digits[] = {"digit1", "digit2", "digit3", "digit4", "digit5",
                                             "digit6", "digit7", "digit8", "digit9", "digit0"};
        return digits[code - SDL_SCANCODE_1];
    }
    // F13 and above fall outside this range and end at the switch's default, null.
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        static const char* const keys[] = {"f1", "f2", "f3", "f4",  "f5",  "f6",
                                           "f7", "f8", "f9", "f10", "f11", "f12"};
        return keys[code - SDL_SCANCODE_F1];
    }
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_0) {
        static const char* const keys[] = {"numpad1", "numpad2", "numpad3", "numpad4", "numpad5",
                                           "numpad6", "numpad7", "numpad8", "numpad9", "numpad0"};
        return keys[code - SDL_SCANCODE_KP_1];
    }
    switch (code) {
        case SDL_SCANCODE_RETURN: return "enter";
        case SDL_SCANCODE_ESCAPE: return "escape";
        case SDL_SCANCODE_BACKSPACE: return "backspace";
        case SDL_SCANCODE_TAB: return "tab";
        case SDL_SCANCODE_SPACE: return "space";
        case SDL_SCANCODE_MINUS: return "minus";
        case SDL_SCANCODE_EQUALS: return "equals";
        case SDL_SCANCODE_LEFTBRACKET: return "leftBracket";
        case SDL_SCANCODE_RIGHTBRACKET: return "rightBracket";
        case SDL_SCANCODE_BACKSLASH: return "backslash";
        case SDL_SCANCODE_SEMICOLON: return "semicolon";
        case SDL_SCANCODE_APOSTROPHE: return "quote";
        case SDL_SCANCODE_GRAVE: return "backquote";
        case SDL_SCANCODE_COMMA: return "comma";
        case SDL_SCANCODE_PERIOD: return "period";
        case SDL_SCANCODE_SLASH: return "slash";
        case SDL_SCANCODE_CAPSLOCK: return "capsLock";
        case SDL_SCANCODE_PRINTSCREEN: return "printScreen";
        case SDL_SCANCODE_SCROLLLOCK: return "scrollLock";
        case SDL_SCANCODE_PAUSE: return "pause";
        case SDL_SCANCODE_INSERT: return "insert";
        case SDL_SCANCODE_HOME: return "home";
        case SDL_SCANCODE_PAGEUP: return "pageUp";
        case SDL_SCANCODE_DELETE: return "delete";
        case SDL_SCANCODE_END: return "end";
        case SDL_SCANCODE_PAGEDOWN: return "pageDown";
        case SDL_SCANCODE_RIGHT: return "rightArrow";
        case SDL_SCANCODE_LEFT: return "leftArrow";
        case SDL_SCANCODE_DOWN: return "downArrow";
        case SDL_SCANCODE_UP: return "upArrow";
        case SDL_SCANCODE_NUMLOCKCLEAR: return "numLock";
        case SDL_SCANCODE_KP_DIVIDE: return "numpadDivide";
        case SDL_SCANCODE_KP_MULTIPLY: return "numpadMultiply";
        case SDL_SCANCODE_KP_MINUS: return "numpadMinus";
        case SDL_SCANCODE_KP_PLUS: return "numpadPlus";
        case SDL_SCANCODE_KP_ENTER: return "numpadEnter";
        case SDL_SCANCODE_KP_PERIOD: return "numpadPeriod";
        case SDL_SCANCODE_KP_EQUALS: return "numpadEquals";
        case SDL_SCANCODE_APPLICATION: return "contextMenu";
        case SDL_SCANCODE_LCTRL: return "leftCtrl";
        case SDL_SCANCODE_LSHIFT: return "leftShift";
        case SDL_SCANCODE_LALT: return "leftAlt";
        case SDL_SCANCODE_LGUI: return "leftMeta";
        case SDL_SCANCODE_RCTRL: return "rightCtrl";
        case SDL_SCANCODE_RSHIFT: return "rightShift";
        case SDL_SCANCODE_RALT: return "rightAlt";
        case SDL_SCANCODE_RGUI: return "rightMeta";
        default: return nullptr;
    }
}

// SDL labels the face buttons by letter and the engine by position, so A becomes South and Y
// becomes North. `out` is written only when the result is true; a button with no counterpart here,
// such as the guide button, leaves it untouched.
bool ControllerButton(Uint8 button, GamepadButton& out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A: out = GamepadButton::South; return true;
        case SDL_CONTROLLER_BUTTON_B: out = GamepadButton::East; return true;
        case SDL_CONTROLLER_BUTTON_X: out = GamepadButton::West; return true;
        case SDL_CONTROLLER_BUTTON_Y: out = GamepadButton::North; return true;
        case SDL_CONTROLLER_BUTTON_BACK: out = GamepadButton::Select; return true;
        case SDL_CONTROLLER_BUTTON_START: out = GamepadButton::Start; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: out = GamepadButton::LeftStickPress; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: out = GamepadButton::RightStickPress; return true;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: out = GamepadButton::LeftShoulder; return true;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: out = GamepadButton::RightShoulder; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: out = GamepadButton::DpadUp; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: out = GamepadButton::DpadDown; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: out = GamepadButton::DpadLeft; return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: out = GamepadButton::DpadRight; return true;
        default: return false;
    }
}

// SDL axes run -32768..32767 with y growing downward; ours run -1..1 with y up.
float Axis(Sint16 value) { return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f); }

// SDL's functions. The events fed here come from SDL, so it is loaded by then; without it
// (events made by hand) nothing is opened, and the calls on opened devices never happen.
bool HaveSdl() { return LoadSdl() != nullptr; }
// Dereferences the library without a check: call it after HaveSdl, or with a handle that SDL
// itself gave out.
const SdlLibrary& Api() { return *LoadSdl(); }

}  // namespace

struct SdlInput::Handles {
    // Each entry in these two lists stands for one successful open and is owned here: it is closed
    // when its device is removed, or by the destructor.
    std::vector<SDL_GameController*> controllers;
    std::vector<SDL_Joystick*> joysticks;
    std::map<std::pair<SDL_TouchID, SDL_FingerID>, int> fingers;  // SDL finger -> our finger index

    // Takes an instance id, which names a connected device, not the device index used for opening.
    // With no controller open the predicate never runs, so this needs no SDL library in that case.
    bool IsController(SDL_JoystickID id) const {
        return std::any_of(controllers.begin(), controllers.end(), [id](SDL_GameController* c) {
            return Api().SDL_JoystickInstanceID(Api().SDL_GameControllerGetJoystick(c)) == id;
        });
    }
};

SdlInput::SdlInput(InputSystem& input) : input_(input), handles_(std::make_unique<Handles>()) {
    // Marks the touchscreen present before any finger lands; a device that is not reported yet is
    // marked by its first finger event in Feed.
    if (HaveSdl() && Api().SDL_GetNumTouchDevices() > 0) input_.touchscreen().SetPresent(true);
}

SdlInput::~SdlInput() {
    // After SDL_Quit the handles are gone with SDL; closing them again would touch freed memory.
    if (!HaveSdl() || !Api().SDL_WasInit(SDL_INIT_JOYSTICK)) return;
    for (SDL_GameController* c : handles_->controllers) Api().SDL_GameControllerClose(c);
    for (SDL_Joystick* j : handles_->joysticks) Api().SDL_JoystickClose(j);
}

std::string SdlInput::ClipboardText() const {
    // SDL's clipboard belongs to its video subsystem, so without that the text reads as empty.
    if (!HaveSdl() || !Api().SDL_WasInit(SDL_INIT_VIDEO)) return {};
    char* text = Api().SDL_GetClipboardText();  // never null; "" on failure; ours to free
    if (!text) return {};
    // Copied first, because the buffer has to go back to SDL's own allocator.
    std::string out = text;
    Api().SDL_free(text);
    return out;
}

void SdlInput::SetClipboardText(const std::string& utf8) {
    // Without the video subsystem the text is dropped, not kept for later.
    if (HaveSdl() && Api().SDL_WasInit(SDL_INIT_VIDEO)) Api().SDL_SetClipboardText(utf8.c_str());
}

void SdlInput::SetTextInput(bool active) {
    if (!HaveSdl() || !Api().SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (active)
        Api().SDL_StartTextInput();
    else
        Api().SDL_StopTextInput();
}

void SdlInput::Feed(const void* sdlEvent) {
    // The address is used unchecked: null has to be stopped by the caller, as
    // InputSystem::FeedSdlEvent does.
    const SDL_Event& e = *static_cast<const SDL_Event*>(sdlEvent);
    // Finger positions scale with both sizes; the mouse needs only the height, to turn y over.
    const float width = static_cast<float>(input_.screenWidth());
    const float height = static_cast<float>(input_.screenHeight());
    Handles& h = *handles_;
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            if (const char* name = KeyName(e.key.keysym.scancode)) {
                // SDL reports a held key as further key-down events with `repeat` set. They are
                // kept away from SetKey, which therefore receives only real presses and releases.
                if (e.key.repeat)
                    input_.keyboard().RepeatKey(name);  // held: a text field deletes or moves again
                else
                    input_.keyboard().SetKey(name, e.type == SDL_KEYDOWN);
            }
            break;
        // Typed text already reflects the layout, shift and input method, so it travels apart from
        // the key names above.
        case SDL_TEXTINPUT:
            // A NUL-terminated UTF-8 array that SDL fills; bounded by its size in case it is full.
            input_.keyboard().AddText(
                std::string_view(e.text.text, strnlen(e.text.text, sizeof e.text.text)));
            break;
        // This is the input method's unfinished text. It replaces the composition and is not added
        // as typed text, since it can still change before it is committed as SDL_TEXTINPUT.
        case SDL_TEXTEDITING:
            input_.keyboard().SetComposition(
                std::string_view(e.edit.text, strnlen(e.edit.text, sizeof e.edit.text)));
            break;

        // Mouse events that SDL makes up from touches are left out: the fingers arrive as
        // touches already, and a pointer must not press the interface twice.
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            // Row 0 is the top one: in a window 600 high, y 0 becomes 599 and y 599 becomes 0. The
            // movement is a difference, so it needs only the change of sign.
            input_.mouse().Move(
                {static_cast<float>(e.motion.x), height - 1.0f - static_cast<float>(e.motion.y)},
                {static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)});
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Other buttons, such as the side ones, match none of these three tests and are
            // ignored.
            if (e.button.button == SDL_BUTTON_LEFT) input_.mouse().SetButton(MouseButton::Left, down);
            if (e.button.button == SDL_BUTTON_RIGHT) input_.mouse().SetButton(MouseButton::Right, down);
            if (e.button.button == SDL_BUTTON_MIDDLE) input_.mouse().SetButton(MouseButton::Middle, down);
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            // With a flipped (natural) wheel SDL reports the amounts reversed; the factor turns
            // them back, so a flipped -1 counts as 1.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            input_.mouse().AddScroll({e.wheel.preciseX * flip, e.wheel.preciseY * flip});
            break;
        }

        // Finger positions are fractions of the window with y downward.
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // The counterpart of the mouse check above: touches that SDL makes up from the mouse
            // are dropped, because the mouse events carry them already.
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            Touchscreen& screen = input_.touchscreen();
            screen.SetPresent(true);
            // In a window of 800 by 600, the fractions (0.25, 0.25) become (200, 450).
            Vector2 position{e.tfinger.x * width, (1.0f - e.tfinger.y) * height};
            // A finger id is looked up together with its touch device, so equal ids on two devices
            // stay separate touches.
            auto key = std::make_pair(e.tfinger.touchId, e.tfinger.fingerId);
            auto it = h.fingers.find(key);
            if (e.type == SDL_FINGERDOWN) {
                if (it != h.fingers.end()) screen.EndTouch(it->second);  // a lost up: start afresh
                int finger = screen.BeginTouch(position);
                // A negative index counts as no touch begun. Any old entry is then erased, so
                // later moves and the lift of this finger find nothing and are ignored.
                if (finger >= 0)
                    h.fingers[key] = finger;
                else if (it != h.fingers.end())
                    h.fingers.erase(it);
            } else if (it != h.fingers.end()) {
                // A lift carries a position too, so the touch first moves to where the finger left
                // the screen and then ends.
                screen.MoveTouch(it->second, position);
                if (e.type == SDL_FINGERUP) {
                    screen.EndTouch(it->second);
                    h.fingers.erase(it);
                }
            }
            break;
        }

        case SDL_CONTROLLERDEVICEADDED:
            if (!HaveSdl()) break;
            // In an added event `which` is a device index, which is what the open call takes; in
            // the removed event it is an instance id, hence the comparison below.
            if (SDL_GameController* c = Api().SDL_GameControllerOpen(e.cdevice.which)) {
                h.controllers.push_back(c);
                input_.gamepad().SetPresent(true);
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // The predicate closes the handle as it drops it, so no closed pointer stays in the
            // list. The id has to be read before the close.
            std::erase_if(h.controllers, [&e](SDL_GameController* c) {
                if (Api().SDL_JoystickInstanceID(Api().SDL_GameControllerGetJoystick(c)) != e.cdevice.which)
                    return false;
                Api().SDL_GameControllerClose(c);
                return true;
            });
            // All controllers feed the one Gamepad, so it stays present until the last of them is
            // gone.
            if (h.controllers.empty()) input_.gamepad().SetPresent(false);
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            GamepadButton button;
            // `button` has no value until ControllerButton returns true, so it is read only inside
            // this branch.
            if (ControllerButton(e.cbutton.button, button))
                input_.gamepad().SetButton(button, e.type == SDL_CONTROLLERBUTTONDOWN);
            break;
        }
        case SDL_CONTROLLERAXISMOTION: {
            Gamepad& pad = input_.gamepad();
            float v = Axis(e.caxis.value);
            // Each event carries a single axis, so the other half of the stick is read back and
            // written again. With the left stick at (0.5, 0.2), a LEFTX of 32767 gives (1, 0.2).
            Vector2 left = pad.stick(GamepadStick::Left), right = pad.stick(GamepadStick::Right);
            switch (e.caxis.axis) {
                case SDL_CONTROLLER_AXIS_LEFTX: pad.SetStick(GamepadStick::Left, {v, left.y}); break;
                // Pushed fully up, SDL reports -32768, which Axis clamps to -1 and the minus turns
                // into 1.
                case SDL_CONTROLLER_AXIS_LEFTY: pad.SetStick(GamepadStick::Left, {left.x, -v}); break;
                case SDL_CONTROLLER_AXIS_RIGHTX: pad.SetStick(GamepadStick::Right, {v, right.y}); break;
                case SDL_CONTROLLER_AXIS_RIGHTY: pad.SetStick(GamepadStick::Right, {right.x, -v}); break;
                // SDL's controller triggers run from 0 to 32767, so `v` is already 0 to 1 and
                // keeps its sign.
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT: pad.SetTrigger(GamepadTrigger::Left, v); break;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: pad.SetTrigger(GamepadTrigger::Right, v); break;
                default: break;
            }
            break;
        }

        // Game controllers are joysticks to SDL too: their joystick events are left to the
        // controller events above.
        case SDL_JOYDEVICEADDED:
            // The device is not open yet, so it is asked about by device index; the events further
            // down ask IsController by instance id.
            if (!HaveSdl() || Api().SDL_IsGameController(e.jdevice.which)) break;
            if (SDL_Joystick* j = Api().SDL_JoystickOpen(e.jdevice.which)) {
                h.joysticks.push_back(j);
                input_.joystick().SetPresent(true);
            }
            break;
        case SDL_JOYDEVICEREMOVED: {
            // Controllers leaving raise this event as well. Comparing the sizes withdraws the
            // joystick only when one of our own handles was closed, not when some other device
            // goes while the list is already empty.
            auto before = h.joysticks.size();
            std::erase_if(h.joysticks, [&e](SDL_Joystick* j) {
                if (Api().SDL_JoystickInstanceID(j) != e.jdevice.which) return false;
                Api().SDL_JoystickClose(j);
                return true;
            });
            if (before != h.joysticks.size() && h.joysticks.empty()) input_.joystick().SetPresent(false);
            break;
        }
        case SDL_JOYAXISMOTION: {
            if (h.IsController(e.jaxis.which)) break;
            Joystick& stick = input_.joystick();
            float v = Axis(e.jaxis.value);
            // Axes 0 and 1 serve as the stick's x and y, each keeping the other half as it was;
            // higher axes are ignored.
            if (e.jaxis.axis == 0) stick.SetStick({v, stick.stick().y});
            if (e.jaxis.axis == 1) stick.SetStick({stick.stick().x, -v});
            break;
        }
        case SDL_JOYHATMOTION: {
            if (h.IsController(e.jhat.which) || e.jhat.hat != 0) break;
            Uint8 v = e.jhat.value;
            // The hat value is a bit mask in which a diagonal sets two bits: right with up gives
            // (1, 1), and a centred hat gives (0, 0). Up is already positive here, so y is not
            // turned over.
            input_.joystick().SetHat({(v & SDL_HAT_RIGHT ? 1.0f : 0.0f) - (v & SDL_HAT_LEFT ? 1.0f : 0.0f),
                                      (v & SDL_HAT_UP ? 1.0f : 0.0f) - (v & SDL_HAT_DOWN ? 1.0f : 0.0f)});
            break;
        }
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP:
            // Only button 0 acts, as the trigger; the joystick's other buttons are ignored.
            if (h.IsController(e.jbutton.which) || e.jbutton.button != 0) break;
            input_.joystick().SetTrigger(e.type == SDL_JOYBUTTONDOWN);
            break;

        case SDL_WINDOWEVENT:
            // SDL sends this event whether the user or the program changed the size, with the new
            // width and height in data1 and data2. Later mouse and finger positions are converted
            // with them.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                input_.SetScreenSize(e.window.data1, e.window.data2);
            break;
        default: break;
    }
}

}  // namespace engine
