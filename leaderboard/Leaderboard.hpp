#pragma once
// The leaderboard module as the game sees it: entries and queries, the client with its
// callbacks, the game's four boards and the local client's factory.
#include "leaderboard/Boards.hpp"
#include "leaderboard/LeaderboardClient.hpp"
#include "leaderboard/LeaderboardTypes.hpp"
