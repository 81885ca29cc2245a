/*
 * Turns pointer presses on a screen button into a held keyboard key. Presses, releases, disabling
 * and the absence of a touch screen all pass through SetHeld.
 */
#include "game/ui/OnScreenKey.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/ui/Graphic.hpp"

void OnScreenKey::OnPointerDown(const engine::PointerEventData& /*eventData*/) { SetHeld(true); }

void OnScreenKey::OnPointerUp(const engine::PointerEventData& /*eventData*/) { SetHeld(false); }

// Without this release, a key disabled in mid-press could stay held.
void OnScreenKey::OnDisable() { SetHeld(false); }

void OnScreenKey::SetHeld(bool held) {
    // Update asks for a release in every frame without a touch screen; this test keeps those calls
    // from releasing the same key held on a real keyboard.
    if (held_ == held) return;
    held_ = held;
    engine::InputSystem::Require(world()).keyboard().SetKey(key, held);
}

void OnScreenKey::ShowGraphics(bool show) {
    for (engine::Graphic* graphic : gameObject().GetComponentsInChildren<engine::Graphic>(true))
        if (graphic->enabled() != show) graphic->setEnabled(show);
}

void OnScreenKey::Update() {
    // Hidden graphics catch no pointer, so a hidden key cannot be pressed.
    const engine::InputSystem* input = engine::InputSystem::Of(world());
    bool touch = input && input->IsPresent(engine::DeviceKind::Touchscreen);
    ShowGraphics(touch);
    if (!touch) SetHeld(false);
}
