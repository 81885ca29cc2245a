#pragma once
// Uploads the player's money total to the main board after every correct order.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

class LeaderboardManager : public engine::Component {
public:
    static engine::Ref<LeaderboardManager> Instance;

    void Awake() override;

    // Uploads `score` under the stored player name (or "PlayerName" and a random 0..998).
    void SendScore(int score);
    // Writes "GIVE REWARD"; nothing else.
    void ClaimRewardRank(int rank);

private:
    static void Callback(bool success);
    static void ErrorCallback(const std::string& error);
};
