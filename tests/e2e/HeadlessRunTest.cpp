// The game binary run headless for a few frames, the way a player's first and later starts
// meet the data directory: its log on stderr, its save file and its preferences on disk.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/GameProcess.hpp"
#include "game/core/CoreTestFiles.hpp"
#include "support/TempDirectory.hpp"

namespace {

using namespace std::chrono_literals;
using game_testing::ReadBytes;
using game_testing::WriteBytes;

// Runs the game binary with `args` and this process's environment plus `extraEnv`
// ("NAME=value") to its end.
struct RunGame : testing_support::GameProcess {
    RunGame(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {})
        : GameProcess(args, extraEnv) {
        WaitForExit(120s);
    }
};

TEST(HeadlessRun, AFirstStartLogsTheNewGameAndWritesTheSaveFile) {
    testing_support::TempDirectory dir;
    const std::string save = (dir.Path() / "save.json").string();

    RunGame run({"--headless", "--frames", "3", "--data-dir", dir.Path().string()});

    ASSERT_EQ(run.exitCode(), 0) << run.All();
    int load = run.Find("[INFO] Game Load: " + save);
    ASSERT_GE(load, 0) << run.All();
    int missing = run.Find("[WARN] No save file found. Starting new game.", load + 1);
    ASSERT_GT(missing, load) << run.All();
    EXPECT_GT(run.Find("[INFO] Game saved: " + save, missing + 1), missing) << run.All();
    EXPECT_FALSE(run.AnyContains("[ERROR]")) << run.All();
    EXPECT_EQ(ReadBytes(save), "{\n    \"playerMoney\": 0\n}");
}

TEST(HeadlessRun, AStartWithASaveFileKeepsThePreferencesAndTheMoney) {
    testing_support::TempDirectory dir;
    const std::filesystem::path save = dir.Path() / "save.json";
    WriteBytes(save, "{\n    \"playerMoney\": 6003\n}");
    WriteBytes(dir.Path() / "prefs.json", "{\"PlayerName\":\"Budi\"}");

    RunGame run({"--headless", "--frames", "3", "--data-dir", dir.Path().string()});

    ASSERT_EQ(run.exitCode(), 0) << run.All();
    EXPECT_GE(run.Find("[INFO] Game Load: " + save.string()), 0) << run.All();
    EXPECT_FALSE(run.AnyContains("No save file found")) << run.All();
    EXPECT_FALSE(run.AnyContains("[ERROR]")) << run.All();
    EXPECT_TRUE(run.AnyContains("money 6003;")) << run.All();
    EXPECT_EQ(ReadBytes(save), "{\n    \"playerMoney\": 6003\n}") << "quitting writes the same money back";
    EXPECT_NE(ReadBytes(dir.Path() / "prefs.json").find("\"PlayerName\":\"Budi\""), std::string::npos)
        << ReadBytes(dir.Path() / "prefs.json");
}

TEST(HeadlessRun, AStartRemovesTheTemporaryFilesOfInterruptedWrites) {
    testing_support::TempDirectory dir;
    // A pid above the kernel's largest (4194304) belongs to no process.
    const std::filesystem::path stale = dir.Path() / ".save.json.tmp-99999999-12345";
    WriteBytes(stale, "{\n    \"playerMoney\": 1");
    WriteBytes(dir.Path() / "save.json", "{\n    \"playerMoney\": 6003\n}");

    RunGame run({"--headless", "--frames", "1", "--data-dir", dir.Path().string()});

    ASSERT_EQ(run.exitCode(), 0) << run.All();
    EXPECT_FALSE(std::filesystem::exists(stale)) << run.All();
    EXPECT_TRUE(run.AnyContains("Removed 1 temporary files of interrupted writes")) << run.All();
    EXPECT_TRUE(run.AnyContains("money 6003;")) << run.All();
}

// A headless start must not pay for the display and sound libraries (and the dozens they
// pull in): they are opened only when a window or a sound device is asked for.
TEST(HeadlessRun, AHeadlessStartLoadsNoDisplayOrSoundLibrary) {
    testing_support::TempDirectory dir;
    RunGame run({"--headless", "--frames", "2", "--data-dir", dir.Path().string()}, {"LD_DEBUG=files"});

    ASSERT_EQ(run.exitCode(), 0) << run.All();
    ASSERT_TRUE(run.AnyContains("file=libc.so.6")) << "the loader's report is there to be read\n"
                                                   << run.All();
    for (const char* library : {"libSDL2", "libopenal", "libX11", "libwayland", "libpulse", "libasound"})
        EXPECT_FALSE(run.AnyContains(std::string("file=") + library)) << library << " was loaded";
}

}  // namespace
