#include "game/ui/SetTitlePanel.hpp"

#include "engine/ui/Text.hpp"
#include "game/ui/AutoSizePrefferedText.hpp"

void SetTitlePanel::Start() {
    engine::Text* title = textTitle.get();
    AutoSizePrefferedText* fitter = autoSize.get();
    // Copied first: when the fitter's label is the title itself, setting it reads this text.
    if (title && fitter) fitter->ChangeText(std::string(title->text()));
}
