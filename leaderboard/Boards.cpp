/*
 * Builds the default set of four boards, each a display name paired with its public key, as a
 * fresh value the caller may change without affecting later calls.
 */
#include "leaderboard/Boards.hpp"

namespace leaderboard {

BoardSet DefaultBoards() {
    return BoardSet{
        .main = {"Leaderboard", "3ec180bfad468232594d4395cea5ef0308ff11b829f8069134d7e74cdc18c0a3"},
        .allTime = {"DemoSceneLeaderboard",
                    "9c94ee805a943f99379abf28d0cb58e222b8e6d6917fffc888ca6ab6e628519d"},
        .weeklyEven = {"Leaderboard_Genap",
                       "c9c90cd405763d5d16ca84083b3567879ecdb8bf47e47d02fca74d54462bb9a7"},
        .weeklyOdd = {"Leaderboard_Ganjil",
                      "a603f1602b8f84229958a6dbbcaf936e75ad772eab722685e923806df8ee3e6b"},
    };
}

}  // namespace leaderboard
