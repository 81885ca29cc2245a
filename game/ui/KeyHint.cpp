/*
 * Decides in each update whether the key hint shows, from the touch screen's presence and the
 * count of served orders.
 */
#include "game/ui/KeyHint.hpp"

#include "engine/input/InputSystem.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/GameManager.hpp"

void KeyHint::Update() {
    engine::Text* label = hintText.get();
    if (!label) return;
    const engine::InputSystem* input = engine::InputSystem::Of(world());
    bool touch = input && input->IsPresent(engine::DeviceKind::Touchscreen);
    GameManager* game = GameManager::Instance.get();
    // Without a game manager nothing counts as served, so the hint may show.
    bool served = game && game->ordersServed > 0;
    bool show = !touch && !served;
    if (label->gameObject().activeSelf() != show) label->gameObject().SetActive(show);
}
