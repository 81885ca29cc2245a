/*
 * Passes a score to the main board through the leaderboard service and logs the outcome. Other
 * code reaches the component through Instance, which Awake sets up.
 */
#include "game/online/LeaderboardManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/platform/Application.hpp"
#include "game/core/KeepFirst.hpp"
#include "game/core/PrefKeys.hpp"
#include "game/online/LeaderboardService.hpp"

engine::Ref<LeaderboardManager> LeaderboardManager::Instance;

void LeaderboardManager::Awake() { KeepFirstInstance(Instance, *this); }

void LeaderboardManager::SendScore(int score) {
    // Drawn on each call and not stored, so without a saved name two uploads can carry different
    // names.
    std::string fallback = "PlayerName" + std::to_string(engine::Random::Range(0, 999));
    std::string name = engine::PlayerPrefs::GetString(PrefKeys::PlayerName, fallback);
    LeaderboardService* service = LeaderboardService::Current();
    if (!service) {
        engine::Log::Error("Leaderboard: no client installed; score " + std::to_string(score) + " not uploaded");
        return;
    }
    // Both callbacks are static, so an answer that comes after this component is destroyed does
    // not touch it.
    service->client().Upload(service->boards().main, name, score, &LeaderboardManager::Callback,
                             &LeaderboardManager::ErrorCallback);
}

void LeaderboardManager::ClaimRewardRank(int /*rank*/) { engine::Log::Info("GIVE REWARD"); }

// A false result writes nothing here.
void LeaderboardManager::Callback(bool success) {
    if (success) engine::Log::Info("Success upload data");
}

void LeaderboardManager::ErrorCallback(const std::string& error) { engine::Log::Error(error); }
