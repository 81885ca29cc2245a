// The game binary on a data directory whose save or preferences file is not a file at all:
// a FIFO (which would block a plain open for ever) or a link to an endless device. The game
// starts at once, says what it found, keeps what can be kept and starts that file fresh.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "e2e/GameProcess.hpp"
#include "game/core/CoreTestFiles.hpp"
#include "support/TempDirectory.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using game_testing::FilesStartingWith;
using game_testing::ReadBytes;
using game_testing::SaveText;
using game_testing::WriteBytes;

struct HostileCase {
    const char* label;
    const char* file;    // "save.json" or "prefs.json"
    const char* linkTo;  // a device the file links to; nullptr: the file is a FIFO
};

class HostileFile : public ::testing::TestWithParam<HostileCase> {
protected:
    testing_support::TempDirectory dir;
    fs::path save = dir.Path() / "save.json";
    fs::path prefs = dir.Path() / "prefs.json";
};

TEST_P(HostileFile, TheGameStartsAtOnceAndStartsThatFileFresh) {
    const HostileCase& c = GetParam();
    WriteBytes(save, SaveText(6003));
    WriteBytes(prefs, "{\"PlayerName\":\"Budi\"}");
    const fs::path hostile = dir.Path() / c.file;
    fs::remove(hostile);
    if (c.linkTo)
        fs::create_symlink(c.linkTo, hostile);
    else
        ASSERT_EQ(::mkfifo(hostile.c_str(), 0644), 0);

    testing_support::GameProcess game({"--headless", "--frames", "3", "--data-dir", dir.Path().string()});
    ASSERT_TRUE(game.WaitForExit(60s)) << "the game hangs on " << c.file << "\n" << game.All();
    ASSERT_EQ(game.exitCode(), 0) << game.All();

    EXPECT_TRUE(game.AnyContains(hostile.string())) << game.All();
    EXPECT_TRUE(game.AnyContains("not a regular file")) << game.All();
    const fs::file_status left = fs::symlink_status(hostile);
    EXPECT_TRUE(fs::is_regular_file(left) || !fs::exists(left)) << "a sound file, or none, took its place";
    EXPECT_FALSE(game.AnyContains("No save file found")) << "this is not a first start\n" << game.All();
    const std::vector<std::string> kept = FilesStartingWith(dir.Path(), std::string(c.file) + ".bad-");
    if (c.linkTo) {
        ASSERT_EQ(kept.size(), 1u) << game.All();
        EXPECT_EQ(fs::read_symlink(dir.Path() / kept[0]), c.linkTo) << "the link is kept as it was";
    } else {
        EXPECT_TRUE(kept.empty()) << "a FIFO holds nothing to keep";
    }

    if (std::string(c.file) == "save.json") {
        EXPECT_EQ(ReadBytes(save), SaveText(0)) << "a new game";
        EXPECT_NE(ReadBytes(prefs).find("Budi"), std::string::npos) << "the preferences stay";
    } else {
        EXPECT_TRUE(game.AnyContains("money 6003;")) << game.All();
        EXPECT_EQ(ReadBytes(save), SaveText(6003));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileFile,
                         ::testing::Values(HostileCase{"SaveFifo", "save.json", nullptr},
                                           HostileCase{"PrefsFifo", "prefs.json", nullptr},
                                           HostileCase{"SaveLinkToDevZero", "save.json", "/dev/zero"},
                                           HostileCase{"PrefsLinkToDevZero", "prefs.json", "/dev/zero"}),
                         [](const ::testing::TestParamInfo<HostileCase>& hostile) {
                             return hostile.param.label;
                         });

}  // namespace
