#pragma once
// The shop's front door: the main menu covers the shop at start and the player has no
// control until Play; the HUD's menu button and Escape bring the menu back during play (a
// freezing panel: game time stops while it is open). Escape first closes whatever lies over
// the menu (the dialog, the tutorial).
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

class PanelAnimation;

class ShopMenuControl : public engine::Component {
public:
    // Scene values.
    engine::Ref<PanelAnimation> menuPanel;
    engine::Ref<PanelAnimation> namePanel;
    engine::Ref<engine::GameObject> tutorialPanel;
    // Panels opened over the menu (the leaderboard, the weekly winners): Escape closes the
    // last open one first.
    std::vector<engine::Ref<PanelAnimation>> panelsOverMenu;
    bool playAtStart = false;  // Play in the first frame instead of showing the menu

    // Opens the menu in the first frame (or plays at once) and listens to Escape.
    void Start() override;
    void OnDestroy() override;

    // Play: closes the menu, gives the player control and opens the shop (the first time).
    void Play();
    // Takes the control away and opens the menu.
    void OpenMenu();
    // Escape with nothing else to take it: the top panel closes, or the menu toggles.
    void Cancel();

    bool played() const { return played_; }

private:
    bool played_ = false;
    int cancelListener_ = 0;
};
