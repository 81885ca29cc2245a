/*
 * Fills one winner's row from the values passed in. For the player's own row it takes the name
 * from the preferences and also calls the leaderboard manager's claim.
 */
#include "game/online/ItemRankReward.hpp"

#include "engine/platform/Application.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/Helper.hpp"
#include "game/core/PrefKeys.hpp"
#include "game/online/LeaderboardManager.hpp"

void ItemRankReward::Set(int rank, const std::string& name, int score, const std::string& reward,
                         bool isPlayer) {
    if (engine::Text* label = textName.get())
        label->setText(isPlayer ? engine::PlayerPrefs::GetString(PrefKeys::PlayerName, "") : name);
    // Runs on each Set of an own row, so refilling that row calls the claim again.
    if (isPlayer) {
        if (LeaderboardManager* manager = LeaderboardManager::Instance.get()) manager->ClaimRewardRank(rank);
    }
    if (engine::Text* label = textRank.get()) label->setText("#" + std::to_string(rank));
    if (engine::Text* label = textScore.get())
        label->setText(Helper::TurnToIDRValue(static_cast<int32_t>(score)));
    if (engine::Text* label = textReward.get()) label->setText("Reward: " + reward);
    // Other rows are set to white explicitly, so a row filled again for someone else loses the
    // player's colour.
    if (auto* background = GetComponent<engine::Image>())
        background->color = isPlayer ? colorPlayer : engine::Color(1, 1, 1, 1);
}
