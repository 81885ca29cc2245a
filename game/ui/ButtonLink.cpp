#include "game/ui/ButtonLink.hpp"

#include "engine/platform/Application.hpp"
#include "game/ui/PanelConfirmation.hpp"

void ButtonLink::OnButtonClick() {
    ButtonConfirmationTemplate::OnButtonClick();
    PanelConfirmation* dialog = Dialog();
    if (!dialog) return;
    engine::Ref<ButtonLink> self(this);
    dialog->onConfirmation = [self] {
        // A refused or failed link is logged by the platform; the dialog closes all the same,
        // since confirming again would not help.
        if (ButtonLink* link = self.get()) engine::Application::OpenURL(link->url);
        return true;
    };
}
