#pragma once
// An on-screen button that acts as a key of the keyboard: held while a pointer is down on
// it. Shown only while a touch screen is present.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/ui/EventSystem.hpp"

class OnScreenKey : public engine::Component, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    std::string key;  // a keyboard key name, e.g. "e"

    void OnPointerDown(const engine::PointerEventData& eventData) override;
    void OnPointerUp(const engine::PointerEventData& eventData) override;
    void Update() override;
    void OnDisable() override;

private:
    void SetHeld(bool held);
    void ShowGraphics(bool show);
    bool held_ = false;
};
