/*
 * Opens and closes panels by name and writes the HUD's crosshair and money labels. Both panel
 * calls go through Find, and a missing panel or label turns a call into no action.
 */
#include "game/ui/CanvasManager.hpp"

#include "engine/platform/UnicodeText.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/Helper.hpp"
#include "game/ui/PanelAnimation.hpp"

std::string RemoveCloneSuffix(const std::string& text) {
    static constexpr std::string_view kClone = "(Clone)";
    std::string out;
    out.reserve(text.size());
    // One pass from left to right, with the trim last because a removal can expose a blank:
    // "Cup(Clone) (Clone)" becomes "Cup " and then "Cup".
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, kClone.size(), kClone) == 0) {
            i += kClone.size();
        } else {
            out.push_back(text[i++]);
        }
    }
    return engine::UnicodeText::TrimWhiteSpace(out);
}

PanelAnimation* CanvasManager::Find(const std::string& panelName) const {
    // The first entry of that name decides, even when its reference is empty; a later duplicate is
    // not tried.
    for (const PanelGame& entry : listPanels)
        if (entry.panelName == panelName) return entry.panelObject.get();
    return nullptr;
}

void CanvasManager::ShowPanel(const std::string& panelName) {
    if (PanelAnimation* panel = Find(panelName)) panel->OpenPanel();
}

void CanvasManager::HidePanel(const std::string& panelName) {
    if (PanelAnimation* panel = Find(panelName)) panel->ClosePanel();
}

void CanvasManager::SetTextCrosshair(const std::string& msg) {
    if (engine::Text* label = textCrosshair.get()) label->setText(RemoveCloneSuffix(msg));
}

void CanvasManager::SetTextMoney(int money) {
    if (engine::Text* label = textMoney.get())
        label->setText("Rp" + Helper::TurnToIDRValue(static_cast<int32_t>(money)));
}
