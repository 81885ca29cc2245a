#include "game/settings/ButtonOptionSetting.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"

void ButtonOptionSetting::SetSelected(bool selected) {
    engine::Button* button = buttonOption.get();
    if (!button) return;
    button->interactable = selected;
    if (engine::Image* image = button->gameObject().GetComponent<engine::Image>())
        image->color = selected ? activeBg : inactiveBg;
    // A row may sit in a tab that is not shown: its labels are found all the same.
    if (engine::Text* label = button->gameObject().GetComponentInChildren<engine::Text>(true))
        label->color = selected ? activeText : inactiveText;
}
