#pragma once
// The main menu's manager: on a start without a stored player name it opens the name panel,
// and its quit control ends the game.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

class PanelAnimation;

class MainMenuManager : public engine::Component {
public:
    engine::Ref<PanelAnimation> panelName;  // scene value: the player-name panel

    // Opens the name panel when the preferences hold no "PlayerName" (any stored value,
    // even an empty one, keeps it closed).
    void Start() override;
    // Asks the application to quit after this frame (the preferences are saved then).
    void QuitGame();
};
