// The quit-save of the game binary under the ways a player's session ends early or from
// outside: no frame at all, a signal during start-up, and each of the ending signals a desktop
// or a terminal sends. The saved money must never be replaced by money that was not loaded.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/GameProcess.hpp"
#include "game/core/CoreTestFiles.hpp"
#include "support/TempDirectory.hpp"

namespace {

using namespace std::chrono_literals;
using game_testing::ReadBytes;
using game_testing::WriteBytes;
using testing_support::GameProcess;

const std::string kSaved6003 = game_testing::SaveText(6003);

class QuitSave : public ::testing::Test {
protected:
    QuitSave() {
        WriteBytes(save, kSaved6003);
        WriteBytes(dir.Path() / "prefs.json", "{\"PlayerName\":\"Budi\"}");
    }
    std::vector<std::string> Args(std::vector<std::string> more = {}) const {
        std::vector<std::string> args{"--headless", "--data-dir", dir.Path().string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    testing_support::TempDirectory dir;
    std::filesystem::path save = dir.Path() / "save.json";
};

TEST_F(QuitSave, AQuitBeforeTheFirstFrameKeepsTheSavedMoney) {
    GameProcess game(Args({"--frames", "0"}));
    ASSERT_TRUE(game.WaitForExit(60s)) << game.All();
    EXPECT_EQ(game.exitCode(), 0) << game.All();
    EXPECT_EQ(ReadBytes(save), kSaved6003) << game.All();
    EXPECT_FALSE(game.AnyContains("Game saved")) << "nothing was loaded, so nothing is saved\n" << game.All();
}

// A signal may come at any moment of the start-up, before the save file is loaded included.
// The delays spread over the time a run without frames takes, which covers the whole start.
TEST_F(QuitSave, ATerminationAtAnyMomentOfTheStartKeepsTheSavedMoney) {
    const auto before = std::chrono::steady_clock::now();
    {
        GameProcess probe(Args({"--frames", "0"}));
        ASSERT_TRUE(probe.WaitForExit(60s)) << probe.All();
    }
    WriteBytes(save, kSaved6003);
    const auto startUp =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - before);
    constexpr int kTries = 16;
    for (int i = 0; i < kTries; ++i) {
        const auto delay = startUp * i / kTries;
        GameProcess game(Args());
        ASSERT_TRUE(game.started());
        std::this_thread::sleep_for(delay);
        game.Signal(SIGTERM);
        ASSERT_TRUE(game.WaitForExit(60s)) << "after " << delay.count() << " us\n" << game.All();
        EXPECT_EQ(ReadBytes(save), kSaved6003) << "after " << delay.count() << " us\n" << game.All();
        WriteBytes(save, kSaved6003);
    }
}

class EndingSignal : public QuitSave, public ::testing::WithParamInterface<int> {};

TEST_P(EndingSignal, EndsTheGameWithTheQuitSave) {
    GameProcess game(Args());
    ASSERT_TRUE(game.WaitForLine("Game Load: ", 60s)) << game.All();
    ASSERT_TRUE(game.Signal(GetParam()));
    ASSERT_TRUE(game.WaitForExit(60s)) << game.All();
    EXPECT_EQ(game.endSignal(), 0) << strsignal(GetParam()) << " ended the game without its quit";
    EXPECT_EQ(game.exitCode(), 0) << game.All();
    EXPECT_GE(game.Find("[INFO] Game saved: " + save.string()), 0) << game.All();
    EXPECT_EQ(ReadBytes(save), kSaved6003);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& signal) {
                             return std::string(sigabbrev_np(signal.param));
                         });

}  // namespace
