#include "game/core/GameInitializer.hpp"

#include "engine/core/Log.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/SaveManager.hpp"
#include "game/online/PapanLeaderboard.hpp"

void GameInitializer::Start() { StartRoutine(InitManager()); }

engine::Routine GameInitializer::InitManager() {
    // A missing manager skips its step with an error instead of ending the sequence.
    if (SaveManager* save = SaveManager::Instance.get())
        save->Initialize();
    else
        engine::Log::Error("GameInitializer: no SaveManager in the scene; the save file is not loaded");
    co_await engine::NextFrame{};
    if (GameManager* game = GameManager::Instance.get())
        game->Initialize();
    else
        engine::Log::Error("GameInitializer: no GameManager in the scene; the money is not shown");
    co_await engine::NextFrame{};
    if (PapanLeaderboard* board = PapanLeaderboard::Instance.get())
        board->Initialize();
    else
        engine::Log::Error("GameInitializer: no PapanLeaderboard in the scene; the board is not refreshed");
}
