/*
 * Asks for a player name at start when none is stored, and passes a quit request to the
 * application.
 */
#include "game/ui/MainMenuManager.hpp"

#include "engine/platform/Application.hpp"
#include "game/core/PrefKeys.hpp"
#include "game/ui/PanelAnimation.hpp"

void MainMenuManager::Start() {
    if (engine::PlayerPrefs::HasKey(PrefKeys::PlayerName)) return;
    if (PanelAnimation* panel = panelName.get()) panel->OpenPanel();
}

void MainMenuManager::QuitGame() { engine::Application::Quit(); }
