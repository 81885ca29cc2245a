#pragma once
// An on/off switch: a click or tap (or Enter while it is selected) flips it. Its check mark
// graphic is shown while it is on and hidden while it is off.
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/EventSystem.hpp"

namespace engine {

class Graphic;

class Toggle final : public Component,
                     public IPointerClickHandler,
                     public ISelectHandler,
                     public ISubmitHandler {
public:
    Toggle() { SkipFrameCallbacks(); }

    bool interactable = true;
    // The check mark: enabled (drawn) exactly while the toggle is on; may be none.
    Ref<Graphic> graphic;
    // With the new state, after every change of it (never for a write of the same state).
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Sets the state and shows or hides the check mark; listeners run when it changed.
    void SetIsOn(bool on);
    // The same without calling the listeners (a panel showing stored settings).
    void SetIsOnWithoutNotify(bool on);

    // A click or Enter: flips the state when the toggle is interactable and active.
    void OnPointerClick(const PointerEventData& eventData) override;
    void OnSelect() override {}
    bool canBeSelected() const override { return interactable; }
    void OnSubmit() override;
    void OnEnable() override;

private:
    void ShowCheckMark() const;

    bool isOn_ = false;
};

}  // namespace engine
