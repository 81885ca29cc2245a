/*
 * Connects the click of the button on the same object to the shared dialog. The listener calls the
 * virtual OnButtonClick, so a derived button runs its own version.
 */
#include "game/ui/ButtonConfirmationTemplate.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/ui/Button.hpp"
#include "game/core/CoreManager.hpp"
#include "game/ui/PanelConfirmation.hpp"

void ButtonConfirmationTemplate::Start() {
    engine::Button* own = GetComponent<engine::Button>();
    if (!own) {
        engine::Log::Error("ButtonConfirmationTemplate: \"" + gameObject().name + "\" has no button");
        return;
    }
    button = *own;
    // The listener outlives this call, so it holds a Ref and checks it on each click instead of
    // keeping a raw pointer.
    engine::Ref<ButtonConfirmationTemplate> self(this);
    own->onClick.AddListener([self] {
        if (ButtonConfirmationTemplate* b = self.get()) b->OnButtonClick();
    });
}

PanelConfirmation* ButtonConfirmationTemplate::Dialog() {
    CoreManager* core = CoreManager::Instance.get();
    PanelConfirmation* dialog = core ? core->panelConfirmation.get() : nullptr;
    if (!dialog) engine::Log::Error("ButtonConfirmationTemplate: no dialog in the scene to show");
    return dialog;
}

void ButtonConfirmationTemplate::OnButtonClick() {
    // SetInformation drops any pending action, so a derived click must set its own action after
    // this call, not before.
    if (PanelConfirmation* dialog = Dialog()) dialog->SetInformation(title, desc);
}
