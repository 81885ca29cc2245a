/*
 * Runs one dialog for both information and confirmation. SetInformation clears the action and
 * opens the panel, so a caller sets its action afterwards; ButtonConfirm then runs it and closes
 * the panel unless it returns false.
 */
#include "game/ui/PanelConfirmation.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Text.hpp"

void PanelConfirmation::SetInformation(const std::string& title, const std::string& desc) {
    onConfirmation = nullptr;
    OpenPanel();
    if (engine::Text* label = textTitle.get()) label->setText(title);
    if (engine::Text* label = textDescription.get()) label->setText(desc);
    if (engine::Button* confirm = buttonConfirm.get())
        engine::EventSystem::Of(world()).SetSelectedGameObject(&confirm->gameObject());
}

void PanelConfirmation::SetAction(Action action) { onConfirmation = std::move(action); }

void PanelConfirmation::ButtonConfirm() {
    if (onConfirmation) {
        // Moved out first: the action may itself show a dialog and set a new action.
        Action action = std::move(onConfirmation);
        // A moved-from std::function has an unspecified state, and the test after the action needs
        // it empty.
        onConfirmation = nullptr;
        if (!action()) {
            // Restores the failed action for another try, unless it set a new one while running.
            if (!onConfirmation) onConfirmation = std::move(action);
            return;
        }
    }
    ClosePanel();
}
