#pragma once
// The leaderboard board standing in the shop: the best entries of the main board, one row
// each, refreshed at start-up and by its refresh control.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Ref.hpp"
#include "leaderboard/LeaderboardTypes.hpp"

class ItemRank;

class PapanLeaderboard : public engine::Component {
public:
    static engine::Ref<PapanLeaderboard> Instance;

    // Scene values.
    engine::Ref<engine::Transform> leaderboardParent;
    engine::Prefab<ItemRank> itemRankPrefab;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::GameObject> panelNoData;
    int countDataShowed = 20;

    void Awake() override;

    // The third step of the start-up sequence: the same as RefreshLeaderboard.
    void Initialize();
    // Clears the rows and fetches the board anew.
    void RefreshLeaderboard();
    // The refresh control: a toast, then a refresh.
    void ButtonRefreshRank();
    void ShowLoading(bool state);

private:
    void ClearLeaderboard();
    void LoadLeaderboard();
    void OnLoaded(const std::vector<leaderboard::LeaderboardEntry>& entries);
    void DisplayEntries(const std::vector<leaderboard::LeaderboardEntry>& entries);
    void OnError(const std::string& error);
};
