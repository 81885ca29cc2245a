#pragma once
// The leaderboard panel of the menu: a weekly tab (the board of the week's parity, only the
// entries marked with the week's number) and an all-time tab, one ItemRank row per entry.
// Every showing opens on the weekly tab; an answer is treated by the tab selected when it
// arrives.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Ref.hpp"
#include "leaderboard/LeaderboardTypes.hpp"

namespace engine {
class Button;
}
class ItemRank;

class LeaderboardPanel : public engine::Component {
public:
    // Scene values.
    engine::Ref<engine::Button> buttonWeekly;
    engine::Ref<engine::Button> buttonAlltime;
    int countDataShowed = 20;
    engine::Ref<engine::Transform> leaderboardParent;
    engine::Prefab<ItemRank> itemRankPrefab;
    engine::Ref<engine::GameObject> loadingPanel;
    engine::Ref<engine::GameObject> panelNoData;

    // Every showing selects and loads the weekly tab.
    void OnEnable() override;
    // Binds the two tab buttons.
    void Start() override;

    // Clears the rows and fetches the selected tab's board anew.
    void RefreshLeaderboard();
    void ShowLoading(bool state);

    bool isAlltime() const { return isAlltimeCategory; }

private:
    void ChangeCategory(bool selectAlltime);
    void ClearLeaderboard();
    void LoadLeaderboard();
    void OnLoaded(const std::vector<leaderboard::LeaderboardEntry>& entries);
    static std::vector<leaderboard::LeaderboardEntry> FilterByCurrentWeek(
        const std::vector<leaderboard::LeaderboardEntry>& entries);
    void DisplayEntries(const std::vector<leaderboard::LeaderboardEntry>& entries);
    void SetButtonCategory();
    void OnError(const std::string& error);

    bool isAlltimeCategory = false;
};
