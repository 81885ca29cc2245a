#include "game/core/GameInitializer.hpp"

#include <exception>
#include <string>

#include "engine/core/Log.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/SaveManager.hpp"
#include "game/online/PapanLeaderboard.hpp"

namespace {

// Runs one step of the sequence on the scene's kept `Manager`. A missing manager, or a step
// that throws, is logged and skipped: the steps after it (the HUD, the board) still run.
template <typename Manager>
void Step(const engine::Ref<Manager>& instance, const char* missing) {
    Manager* manager = instance.get();
    if (!manager) {
        engine::Log::Error(std::string("GameInitializer: ") + missing);
        return;
    }
    try {
        manager->Initialize();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("GameInitializer: a start-up step failed: ") + e.what());
    }
}

}  // namespace

void GameInitializer::Start() { StartRoutine(InitManager()); }

engine::Routine GameInitializer::InitManager() {
    Step(SaveManager::Instance, "no SaveManager in the scene; the save file is not loaded");
    co_await engine::NextFrame{};
    Step(GameManager::Instance, "no GameManager in the scene; the money is not shown");
    co_await engine::NextFrame{};
    Step(PapanLeaderboard::Instance, "no PapanLeaderboard in the scene; the board is not refreshed");
}
