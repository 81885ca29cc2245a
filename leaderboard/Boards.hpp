#pragma once
// The four boards the game addresses. Only `main` is written by the game; the all-time and
// the two weekly boards (even and odd weeks of the year) are filled from outside it.
#include "leaderboard/LeaderboardTypes.hpp"

namespace leaderboard {

struct BoardSet {
    BoardConfig main;        // "Leaderboard": the in-world board
    BoardConfig allTime;     // "DemoSceneLeaderboard": the panel's all-time tab
    BoardConfig weeklyEven;  // "Leaderboard_Genap": the weekly tab in even weeks
    BoardConfig weeklyOdd;   // "Leaderboard_Ganjil": the weekly tab in odd weeks
};

// The build's boards with their default public keys; a configuration file may replace the keys.
BoardSet DefaultBoards();

}  // namespace leaderboard
