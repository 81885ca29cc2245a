#pragma once
// The touch look area: measures the drag of the pointer that went down on it, one delta per
// frame, and hands it to the player's look.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/ui/EventSystem.hpp"

class PlayerLook;

class TouchField : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;

    void Start() override;
    void Update() override;

    bool pressed() const { return pressed_; }

private:
    engine::Vector2 pointerOld;
    engine::Ref<PlayerLook> playerLook;
    bool pressed_ = false;
    int pointerId = 0;
};
