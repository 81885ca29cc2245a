#pragma once
// A clickable UI element: the event system calls Click when a press and release land on it.
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"

namespace engine {

class Button final : public Component {
public:
    Button() { SkipFrameCallbacks(); }
    bool interactable = true;
    Event<> onClick;

    // Runs the click listeners when the button is interactable and active.
    void Click() {
        if (interactable && isActiveAndEnabled()) onClick.Invoke();
    }
};

}  // namespace engine
