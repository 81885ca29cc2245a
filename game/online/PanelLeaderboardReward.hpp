#pragma once
// The weekly winners panel: one ItemRankReward row per winner with the rewards of the place.
// It is given its winners and rewards (see WeeklyWinnersFeed) and keeps neither.
#include <optional>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Ref.hpp"
#include "game/online/WeeklyWinnerData.hpp"

class ItemRankReward;

class PanelLeaderboardReward : public engine::Component {
public:
    engine::Ref<engine::Transform> leaderboardParent;
    engine::Prefab<ItemRankReward> itemRankPrefab;
    engine::Ref<engine::GameObject> leaderboardLoadingPanel;  // nothing here uses it
    engine::Ref<engine::GameObject> panelNoData;

    // Adds a row per winner with a score other than 0; the rewards of the winner at index i
    // are listReward[i], which must exist for every row made. An empty array, or one whose
    // first element is absent, shows panelNoData instead. Earlier rows stay.
    void ShowWeeklyWinners(const std::vector<std::optional<WeeklyWinnerData>>& datas,
                           const std::vector<RewardItemRank>& listReward);

private:
    void CreateEntryDisplay(const WeeklyWinnerData& entry, const std::vector<RewardItem>& itemReward);
};
