#include "engine/ui/Toggle.hpp"

#include "engine/ui/Graphic.hpp"

namespace engine {

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowCheckMark();
}

void Toggle::OnPointerClick(const PointerEventData& /*eventData*/) { OnSubmit(); }

void Toggle::OnSubmit() {
    if (interactable && isActiveAndEnabled()) SetIsOn(!isOn_);
}

// The scene may set the check mark after the state: it is brought in line when shown.
void Toggle::OnEnable() { ShowCheckMark(); }

void Toggle::ShowCheckMark() const {
    if (Graphic* mark = graphic.get()) mark->setEnabled(isOn_);
}

}  // namespace engine
