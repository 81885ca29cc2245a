// The game's config file: the form of DESIGN.md read whole, and everything else refused with
// one line naming the file and the line, so that the caller can go on offline.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "leaderboard/OnlineConfig.hpp"
#include "leaderboard/TempDir.hpp"

namespace {

using leaderboard::LoadOnlineConfig;
using leaderboard::OnlineConfig;
using leaderboard::ParseOnlineConfig;

// Each string is a legal board key, 64 lowercase hexadecimal characters, and the four differ, so a
// board wired to the wrong key shows up as a mismatch.
const std::string kA(64, 'a'), kB(64, 'b'), kC(64, 'c'), kD(64, 'd');

// Gives the four boards four different keys and checks each one in its own field, so two boards
// swapped in the parser cannot pass.
TEST(OnlineConfigTest, TheFullFormPicksTheHttpTransportTheBoardsAndTheVersionCheck) {
    const std::string text =
        "[leaderboard]\ntransport = \"http\"\nendpoint = \"http://127.0.0.1:8080/\"\n"
        "[leaderboard.boards]\nLeaderboard = \"" +
        kA + "\"\nDemoSceneLeaderboard = \"" + kB + "\"\nLeaderboard_Genap = \"" + kC +
        "\"\nLeaderboard_Ganjil = \"" + kD + "\"\n" +
        "[version]\nurl = \"https://example.org/version.txt\"\nlink = \"https://example.org/d\"\n";
    std::string error;
    auto config = ParseOnlineConfig(text, "game.toml", error);
    ASSERT_TRUE(config) << error;
    EXPECT_TRUE(config->online());
    // Callers append paths that begin with a slash, as OnlineGameTest does with "/v1/feedback", so
    // a kept slash would double it.
    EXPECT_EQ(config->endpoint, "http://127.0.0.1:8080");  // the trailing slash goes
    EXPECT_EQ(config->boards.main.publicKey, kA);
    EXPECT_EQ(config->boards.main.name, "Leaderboard");
    EXPECT_EQ(config->boards.allTime.publicKey, kB);
    // Leaderboard_Genap fills weeklyEven and Leaderboard_Ganjil fills weeklyOdd; swapping the two
    // would send uploads to the other week's board.
    EXPECT_EQ(config->boards.weeklyEven.publicKey, kC);
    EXPECT_EQ(config->boards.weeklyOdd.publicKey, kD);
    EXPECT_EQ(config->versionUrl, "https://example.org/version.txt");
    EXPECT_EQ(config->versionLink, "https://example.org/d");
}

TEST(OnlineConfigTest, WhatIsLeftOutKeepsTheOfflineDefaults) {
    std::string error;
    // Empty text is a valid config, not an error: the result holds a value with the default board
    // keys and no version address.
    auto empty = ParseOnlineConfig("", "game.toml", error);
    ASSERT_TRUE(empty) << error;
    EXPECT_FALSE(empty->online());
    EXPECT_EQ(empty->boards.main.publicKey, leaderboard::DefaultBoards().main.publicKey);
    EXPECT_TRUE(empty->versionUrl.empty());

    // The [version] section stands apart from the transport, so an address there must not turn
    // online() on.
    auto versionOnly =
        ParseOnlineConfig("[version]\nurl = \"http://127.0.0.1:1/v.txt\"\n", "game.toml", error);
    ASSERT_TRUE(versionOnly) << error;
    EXPECT_FALSE(versionOnly->online());
    EXPECT_EQ(versionOnly->versionUrl, "http://127.0.0.1:1/v.txt");
}

TEST(OnlineConfigTest, AWrongFileIsRefusedWithWhereAndWhy) {
    struct Case {
        std::string text;
        std::string error;
    };
    // An error tied to one key or table carries its line number. A rule about the file as a whole,
    // such as the missing endpoint or two equal board keys, names only the file.
    const Case cases[] = {
        {"[leaderboard\n", "game.toml:1: "},
        {"[leaderboard]\ntransport = \"ftp\"\n",
         "game.toml:2: transport must be \"local\" or \"http\", not \"ftp\""},
        {"[leaderboard]\ntransport = 3\n", "game.toml:2: transport must be a string"},
        {"[leaderboard]\ntransport = \"http\"\n",
         "game.toml: transport \"http\" needs an endpoint in [leaderboard]"},
        {"[leaderboard]\ntransport = \"http\"\nendpoint = \"file:///etc\"\n",
         "game.toml:3: endpoint must be an http:// or https:// address"},
        {"[leaderboard]\nendpiont = \"http://x\"\n",
         "game.toml:2: unknown key \"endpiont\" in [leaderboard]"},
        {"[leaderboard.boards]\nLeaderboard = \"ABC\"\n",
         "game.toml:2: Leaderboard must be 64 lowercase hexadecimal characters"},
        {"[leaderboard.boards]\nLeaderboard = \"" + kA + "\"\nDemoSceneLeaderboard = \"" + kA + "\"\n",
         "game.toml: the four board keys must differ"},
        {"[leaderboard.boards]\nWeekly = \"" + kA + "\"\n",
         "game.toml:2: unknown key \"Weekly\" in [leaderboard.boards]"},
        {"leaderboard = 1\n", "game.toml:1: leaderboard must be a table"},
        {"[version]\nurl = \"javascript:alert(1)\"\n",
         "game.toml:2: url must be an http:// or https:// address"},
        {"[version]\nlink = [1]\n", "game.toml:2: link must be a string"},
        {"[extra]\n", "game.toml:1: unknown key \"extra\" in the file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(ParseOnlineConfig(c.text, "game.toml", error));
        // Only the beginning is compared, so the first case pins "game.toml:1: " and leaves the
        // syntax message after it free. An error shorter than expected is compared whole and
        // fails.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
    }
}

TEST(OnlineConfigTest, AFileThatCannotBeReadIsNamedInTheError) {
    leaderboard::testing::TempDir dir;
    std::string error;
    // The path is absolute and differs on each run, so the check searches for the file name and
    // reason inside the message.
    EXPECT_FALSE(LoadOnlineConfig(dir.Path() / "missing.toml", error));
    EXPECT_NE(error.find("missing.toml: cannot read the config file"), std::string::npos) << error;
    // Emptied so that the check after the next call cannot pass on the message left by this one.
    error.clear();
    EXPECT_FALSE(LoadOnlineConfig(dir.Path(), error));  // a directory
    EXPECT_FALSE(error.empty());

    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(dir.Path() / "game.toml") << "[leaderboard]\ntransport = \"local\"\n";
    auto config = LoadOnlineConfig(dir.Path() / "game.toml", error);
    // The error string may still hold the directory's message here, so success is judged by the
    // returned value alone.
    ASSERT_TRUE(config) << error;
    EXPECT_FALSE(config->online());
}

}  // namespace
