/*
 * Runs the input step of a world: the constructor registers a poller, and each run first moves the
 * devices into the new frame, then evaluates the enabled maps. Maps are held by raw pointer in a
 * list that Attach and Detach edit, even from a listener in the middle of the walk. Events,
 * clipboard and text input go through an SDL bridge, which is made by ConnectSdl or by the first
 * event fed.
 */
#include "engine/input/InputSystem.hpp"

#include <algorithm>

#include "engine/input/InputActionMap.hpp"
#include "engine/input/SdlInput.hpp"

namespace engine {

InputSystem::InputSystem(World& world) : world_(world) {
    poller_ = world_.AddPoller(FramePhase::Input, [this] { Update(); });
}

InputSystem::~InputSystem() {
    world_.RemovePoller(poller_);
    // Maps may outlive the world; they forget the controls they resolved against our devices.
    for (InputActionMap* map : maps_)
        if (map) map->SystemGone();
}

InputSystem* InputSystem::Of(World& world) { return world.GetService<InputSystem>(); }

InputSystem& InputSystem::Require(World& world) {
    if (InputSystem* system = Of(world)) return *system;
    return world.SetService(std::make_unique<InputSystem>(world));
}

bool InputSystem::IsPresent(DeviceKind kind) const {
    switch (kind) {
        case DeviceKind::Keyboard: return keyboard_.present();
        case DeviceKind::Mouse: return mouse_.present();
        case DeviceKind::Touchscreen: return touchscreen_.present();
        case DeviceKind::Gamepad: return gamepad_.present();
        case DeviceKind::Joystick: return joystick_.present();
        case DeviceKind::Pen:
        case DeviceKind::XRController: return false;
    }
    return false;
}

void InputSystem::SetScreenSize(int width, int height) {
    screenWidth_ = std::max(0, width);
    screenHeight_ = std::max(0, height);
}

void InputSystem::ConnectSdl() {
    if (sdl_) return;
    sdl_ = std::make_unique<SdlInput>(*this);
    // Text input may have been switched on before the bridge existed, so the remembered state is
    // handed over now.
    sdl_->SetTextInput(textInputActive_);
}

std::string InputSystem::GetClipboardText() const {
    if (sdl_) return sdl_->ClipboardText();
    return clipboard_;
}

void InputSystem::SetClipboardText(const std::string& utf8) {
    if (sdl_)
        sdl_->SetClipboardText(utf8);
    else
        clipboard_ = utf8;
}

void InputSystem::SetTextInputActive(bool active) {
    if (active == textInputActive_) return;
    textInputActive_ = active;
    if (sdl_) sdl_->SetTextInput(active);
}

void InputSystem::FeedSdlEvent(const void* sdlEvent) {
    if (!sdlEvent) return;
    if (!sdl_) ConnectSdl();
    sdl_->Feed(sdlEvent);
}

std::vector<const InputDevice*> InputSystem::Devices() const {
    return {&keyboard_, &mouse_, &touchscreen_, &gamepad_, &joystick_};
}

void InputSystem::Attach(InputActionMap& map) {
    if (std::find(maps_.begin(), maps_.end(), &map) == maps_.end()) maps_.push_back(&map);
    auto devices = Devices();
    // Also runs for a map that is already listed: attaching again resolves its actions anew
    // without adding a second entry.
    for (auto& action : map.actions_) action->Resolve(devices);
}

void InputSystem::Detach(InputActionMap& map) {
    for (auto& m : maps_)
        if (m == &map) m = nullptr;
    // Erasing would shift the slots under Update's index, so during a walk the null stays until
    // the outermost Update ends.
    if (!walking_) std::erase(maps_, nullptr);
}

void InputSystem::Update() {
    ++updateCount_;
    double now = world_.time().unscaledTime;
    keyboard_.BeginFrame(now);
    mouse_.BeginFrame(now);
    touchscreen_.BeginFrame(now);
    gamepad_.BeginFrame(now);
    joystick_.BeginFrame(now);

    // Listeners may enable, disable or even delete maps while we walk: a map removed from
    // the list reads as null in its slot, and nothing of it is touched after that.
    bool outer = walking_;
    walking_ = true;
    // The size is read on every pass, so a map attached by a listener is still evaluated in this
    // step.
    for (size_t i = 0; i < maps_.size(); ++i) {
        InputActionMap* map = maps_[i];
        // The slot is compared before the map is dereferenced, since a listener may have deleted
        // the map.
        auto live = [&] { return maps_[i] == map && map->enabled(); };
        if (!map || !map->enabled()) continue;
        for (size_t a = 0; live() && a < map->actions_.size(); ++a) {
            InputAction& action = *map->actions_[a];
            auto readings = action.Evaluate();
            for (const auto& reading : readings) {
                if (!live()) break;
                action.SetCurrent(reading);
                action.performedUpdate_ = updateCount_;
                action.performed.Invoke(action);
            }
        }
    }
    // A listener may call Update itself; restoring the earlier value keeps the inner run from
    // erasing slots that the outer loop still indexes.
    walking_ = outer;
    if (!walking_) std::erase(maps_, nullptr);
}

}  // namespace engine
