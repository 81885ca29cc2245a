#include "game/player/TouchField.hpp"

#include "engine/input/InputSystem.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerLook.hpp"

void TouchField::Start() {
    if (PlayerController* controller = PlayerController::Instance.get()) playerLook = controller->playerLook;
}

void TouchField::OnPointerDown(const engine::PointerEventData& eventData) {
    pressed_ = true;
    pointerId = eventData.pointerId;
    pointerOld = eventData.position;
}

void TouchField::OnPointerUp(const engine::PointerEventData& /*eventData*/) { pressed_ = false; }

void TouchField::Update() {
    PlayerLook* look = playerLook.get();
    if (!look) return;
    if (!pressed_) {
        look->touchDist = {0, 0};
        return;
    }
    const engine::InputSystem& input = engine::InputSystem::Require(world());
    const auto& touches = input.touchscreen().touches();
    // The pointer id is used as an index into the current touches; anything else (the mouse
    // buttons' negative ids, a finger beyond the list) reads the mouse position.
    engine::Vector2 position = pointerId >= 0 && pointerId < static_cast<int>(touches.size())
                                   ? touches[static_cast<size_t>(pointerId)].position
                                   : input.mouse().position();
    look->touchDist = position - pointerOld;
    pointerOld = position;
}
