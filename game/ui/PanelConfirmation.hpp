#pragma once
// The one shared dialog: a title and a description above a confirm control, used both as an
// information box and as the confirmation of an action. Reached only through
// CoreManager::Instance->panelConfirmation; it opens and closes as a PanelAnimation.
#include <functional>
#include <string>

#include "engine/core/Ref.hpp"
#include "game/ui/PanelAnimation.hpp"

namespace engine {
class Button;
class Text;
}  // namespace engine

class PanelConfirmation : public PanelAnimation {
public:
    // A pending action; it returns false when it could not finish (a failed write), which
    // keeps the dialog open with the action still pending, so the player sees it did not
    // happen and may confirm again.
    using Action = std::function<bool()>;

    Action onConfirmation;  // none: an information dialog
    // Scene values.
    engine::Ref<engine::Text> textTitle;
    engine::Ref<engine::Text> textDescription;
    // The confirm control: selected when the dialog opens, so that Enter confirms.
    engine::Ref<engine::Button> buttonConfirm;

    // Opens the dialog with these texts and no pending action (an earlier one is dropped).
    void SetInformation(const std::string& title, const std::string& desc);
    void SetAction(Action action);
    // The confirm control: runs and clears the pending action, then closes the dialog.
    void ButtonConfirm();
};
