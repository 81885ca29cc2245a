#pragma once
// A button that opens the shared dialog with its own title and description: an information
// box. Its kinds ButtonLink and ButtonReset also give the dialog an action to confirm.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Button;
}
class PanelConfirmation;

class ButtonConfirmationTemplate : public engine::Component {
public:
    // Scene values.
    std::string title;
    std::string desc;  // may hold several lines

    // Adds the click listener to the button on this object.
    void Start() override;
    // Shows the dialog with `title` and `desc` and no action.
    virtual void OnButtonClick();

protected:
    // The shared dialog, or null (logged) when the scene has no core manager or dialog.
    static PanelConfirmation* Dialog();

private:
    engine::Ref<engine::Button> button;
};
