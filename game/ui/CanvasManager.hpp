#pragma once
// The game screen's HUD: the registry of named panels, the crosshair label and the money label.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Text;
}
class PanelAnimation;

struct PanelGame {
    std::string panelName;
    engine::Ref<PanelAnimation> panelObject;
};

class CanvasManager : public engine::Component {
public:
    std::vector<PanelGame> listPanels;
    engine::Ref<engine::Text> textCrosshair;
    engine::Ref<engine::Text> textMoney;

    // Opens / closes the first registered panel of that exact name; no match does nothing.
    void ShowPanel(const std::string& panelName);
    void HidePanel(const std::string& panelName);
    // Shows `msg` under the crosshair without any "(Clone)" and without surrounding blanks.
    void SetTextCrosshair(const std::string& msg);
    // Shows "Rp" and the grouped amount (Rp1.005).
    void SetTextMoney(int money);

private:
    PanelAnimation* Find(const std::string& panelName) const;
};

// `text` without every "(Clone)" and trimmed: how object names are shown to the player.
std::string RemoveCloneSuffix(const std::string& text);
