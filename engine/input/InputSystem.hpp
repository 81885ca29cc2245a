#pragma once
// InputSystem: the world's input service. It holds the devices and evaluates the enabled
// action maps once a frame, in FramePhase::Input (after the platform events, before the UI
// and every Update):
//   1. each device turns what arrived since the last frame into this frame's state
//      (deltas, pressed/released-this-frame, the touch list); doing it here rather than in
//      FramePhase::Events means every event fed during that phase, by any poller, counts
//      in the same frame;
//   2. the actions of every enabled map are evaluated, raising `performed`.
//
//   auto& input = engine::InputSystem::Require(world);
//   input.keyboard().SetKey("e", true);   // counts in the next frame
//
// A window backend feeds SDL events with FeedSdlEvent; SDL must be initialised with
// SDL_INIT_GAMECONTROLLER for gamepads and joysticks to be reported.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/input/Devices.hpp"

namespace engine {

class InputActionMap;
class SdlInput;

class InputSystem final : public WorldService {
public:
    explicit InputSystem(World& world);
    ~InputSystem() override;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // The world's input system, or none.
    static InputSystem* Of(World& world);
    // The world's input system, made and installed when there is none.
    static InputSystem& Require(World& world);

    Keyboard& keyboard() { return keyboard_; }
    Mouse& mouse() { return mouse_; }
    Touchscreen& touchscreen() { return touchscreen_; }
    Gamepad& gamepad() { return gamepad_; }
    Joystick& joystick() { return joystick_; }
    const Keyboard& keyboard() const { return keyboard_; }
    const Mouse& mouse() const { return mouse_; }
    const Touchscreen& touchscreen() const { return touchscreen_; }
    const Gamepad& gamepad() const { return gamepad_; }
    const Joystick& joystick() const { return joystick_; }
    // Pens and XR controllers are never present.
    bool IsPresent(DeviceKind kind) const;

    // The window's size, in the units of SDL's mouse coordinates: SDL's y runs down from the
    // top, ours up from the bottom, and touch positions arrive as fractions of the window.
    void SetScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    // Feeds one SDL_Event, given by address: keys, mouse, fingers, game controllers and
    // joysticks (opened when SDL reports them added). Other events are ignored.
    void FeedSdlEvent(const void* sdlEvent);

    // Connects the window's SDL to the text services below: call once the window is open.
    void ConnectSdl();
    // The system clipboard's text (UTF-8) once SDL is connected; before that, and headless, a
    // clipboard of this input system alone (tests set it). Empty when it holds no text.
    std::string GetClipboardText() const;
    void SetClipboardText(const std::string& utf8);
    // Whether the system's text input is on: a focused text field asks for it, which raises
    // the on-screen keyboard on touch devices (SDL_StartTextInput / SDL_StopTextInput).
    void SetTextInputActive(bool active);
    bool textInputActive() const { return textInputActive_; }

    // Counts the input steps run so far; WasPerformedThisFrame compares against it.
    uint64_t updateCount() const { return updateCount_; }
    // One input step (devices, then actions). The world runs it every frame.
    void Update();

private:
    friend class InputActionMap;

    void Attach(InputActionMap& map);
    void Detach(InputActionMap& map);
    std::vector<const InputDevice*> Devices() const;

    World& world_;
    Keyboard keyboard_;
    Mouse mouse_;
    Touchscreen touchscreen_;
    Gamepad gamepad_;
    Joystick joystick_;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
    std::unique_ptr<SdlInput> sdl_;
    std::string clipboard_;  // headless clipboard
    bool textInputActive_ = false;
    std::vector<InputActionMap*> maps_;  // every map attached to it, enabled or not; null where removed
    bool walking_ = false;
    uint64_t updateCount_ = 0;
    int poller_ = 0;
};

}  // namespace engine
