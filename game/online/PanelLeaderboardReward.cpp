/*
 * Turns winners and the rewards of their places into rows, pairing the two lists by index.
 * ShowWeeklyWinners decides which winners get a row, and CreateEntryDisplay builds it.
 */
#include "game/online/PanelLeaderboardReward.hpp"

#include "engine/core/Log.hpp"
#include "game/online/ItemRankReward.hpp"

void PanelLeaderboardReward::ShowWeeklyWinners(const std::vector<std::optional<WeeklyWinnerData>>& datas,
                                               const std::vector<RewardItemRank>& listReward) {
    // The size test must come first, since front() on an empty vector is undefined.
    if (datas.empty() || !datas.front()) {
        if (engine::GameObject* noData = panelNoData.get()) noData->SetActive(true);
        return;
    }
    for (size_t i = 0; i < datas.size(); ++i) {
        const std::optional<WeeklyWinnerData>& winner = datas[i];
        // Skipping leaves i counting, so later winners still get the rewards of their own place.
        if (!winner || winner->Score == 0) continue;
        if (i >= listReward.size()) {
            // The caller's limit broken: a row without its place's rewards would be a guess.
            engine::Log::Error("Leaderboard: no rewards given for place " + std::to_string(i + 1));
            continue;
        }
        CreateEntryDisplay(*winner, listReward[i].rewards);
    }
}

void PanelLeaderboardReward::CreateEntryDisplay(const WeeklyWinnerData& entry,
                                                const std::vector<RewardItem>& itemReward) {
    engine::Transform* parent = leaderboardParent.get();
    if (!parent || !itemRankPrefab) return;
    ItemRankReward* row = engine::Instantiate(itemRankPrefab, parent);
    // Each item ends with a bar, the last one too: 5 Gold and 2 Gem give "Gold: 5x|Gem: 2x|".
    std::string reward;
    for (const RewardItem& item : itemReward)
        reward += item.rewardName + ": " + std::to_string(item.amountReward) + "x|";
    row->Set(entry.Rank, entry.Username, entry.Score, reward, entry.IsMine());
}
