#pragma once
// The plain records the weekly winners panel is given: a winner of a week, and the rewards of
// one place.
#include <cstdint>
#include <string>
#include <vector>

struct WeeklyWinnerData {
    int32_t Rank = 0;  // the winner's place
    std::string Username;
    int32_t Score = 0;

    // True when Username is the stored player name (exact text; no name stored reads as "").
    bool IsMine() const;
};

struct RewardItem {
    std::string rewardName;
    int32_t amountReward = 0;
};

// The rewards of one place.
struct RewardItemRank {
    std::vector<RewardItem> rewards;
};
