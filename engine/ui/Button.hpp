#pragma once
// A clickable UI element: the event system calls Click when a press and release land on it,
// and when Enter submits it while it is selected (a dialog selects its default button).
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/ui/EventSystem.hpp"

namespace engine {

class Button final : public Component, public ISelectHandler, public ISubmitHandler {
public:
    Button() { SkipFrameCallbacks(); }
    bool interactable = true;
    Event<> onClick;

    // Runs the click listeners when the button is interactable and active.
    void Click() {
        if (interactable && isActiveAndEnabled()) onClick.Invoke();
    }

    void OnSelect() override {}
    bool canBeSelected() const override { return interactable; }
    void OnSubmit() override { Click(); }
};

}  // namespace engine
