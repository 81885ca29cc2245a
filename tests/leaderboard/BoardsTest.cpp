/*
 * Pins the exact names of the default boards and checks that each board's key passes validation
 * and differs from the others.
 */
#include "leaderboard/Boards.hpp"

#include <gtest/gtest.h>

#include <set>

#include "leaderboard/Validation.hpp"

namespace leaderboard {
namespace {

TEST(BoardsTest, TheGamesFourBoardsHaveDistinctValidKeys) {
    const BoardSet boards = DefaultBoards();
    EXPECT_EQ(boards.main.name, "Leaderboard");
    EXPECT_EQ(boards.allTime.name, "DemoSceneLeaderboard");
    EXPECT_EQ(boards.weeklyEven.name, "Leaderboard_Genap");
    EXPECT_EQ(boards.weeklyOdd.name, "Leaderboard_Ganjil");
    // A set drops repeats, so two boards sharing a key would leave 3 entries instead of 4.
    std::set<std::string> keys;
    for (const BoardConfig* board : {&boards.main, &boards.allTime, &boards.weeklyEven, &boards.weeklyOdd}) {
        EXPECT_TRUE(IsValidBoardKey(board->publicKey)) << board->name;
        keys.insert(board->publicKey);
    }
    EXPECT_EQ(keys.size(), 4u);
}

}  // namespace
}  // namespace leaderboard
