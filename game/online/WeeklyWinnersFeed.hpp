#pragma once
// Feeds the weekly winners panel each time it is shown: the best entries of the previous
// week (its weekly board, by that week's parity, keeping the entries marked with its number)
// and the service's rewards table, given to ShowWeeklyWinners once both have answered.
//
// The previous week is the week of the last day before the current week began, so week 53's
// previous week is 52 and the week 1 after a week 53 has 53. Such a week 1 shares the odd
// board with the week 53 before it, and the service clears a weekly board of older weeks at
// the new week's first upload: its winners last only until then.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "leaderboard/LeaderboardTypes.hpp"

class PanelLeaderboardReward;

class WeeklyWinnersFeed : public engine::Component {
public:
    engine::Ref<PanelLeaderboardReward> panel;
    engine::Ref<engine::GameObject> loadingPanel;  // shown until both answers are in
    int countDataShowed = 20;                      // entries fetched from the board, before the week's filter
    int countWinners = 3;                          // winners shown when the service gives no rewards table

    void OnEnable() override;

    // Clears the rows and asks for the previous week's winners and the rewards anew.
    void Load();

    // The week number before the current one, by the game's week rule.
    static int PreviousWeekOfYear();

private:
    void ShowWhenBothAnswered();

    int request_ = 0;  // answers of an older Load are dropped
    std::optional<std::vector<leaderboard::LeaderboardEntry>> entries_;
    std::optional<leaderboard::RewardTable> rewards_;
};
