/*
 * Starts play through GameManager, or does nothing when no instance exists.
 */
#include "game/scene/ShopStartControl.hpp"

#include "game/core/GameManager.hpp"

void ShopStartControl::Start() {
    if (GameManager* game = GameManager::Instance.get()) game->PlayGame();
}
