// The game binary with --config: a config it cannot use is one error line and an offline game
// that plays on; a service that takes connections and never answers neither stops the game
// nor ends it badly: the requests still hanging at the quit go without a word.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/GameProcess.hpp"
#include "game/core/CoreTestFiles.hpp"
#include "support/LocalHttpServer.hpp"
#include "support/TempDirectory.hpp"

namespace {

using namespace std::chrono_literals;
using game_testing::WriteBytes;

struct RunGame : testing_support::GameProcess {
    explicit RunGame(const std::vector<std::string>& args) : GameProcess(args, {}) { WaitForExit(120s); }
};

TEST(OnlineConfigRun, AConfigThatCannotBeUsedIsOneErrorLineAndTheGamePlaysOffline) {
    testing_support::TempDirectory dir;
    const std::string broken = (dir.Path() / "broken.toml").string();
    WriteBytes(broken, "[leaderboard]\ntransport = \"http\"\nendpiont = \"http://127.0.0.1:1\"\n");
    struct Case {
        std::string file;
        std::string line;
    };
    const Case cases[] = {
        {broken,
         "[ERROR] Config: " + broken + ":3: unknown key \"endpiont\" in [leaderboard]; playing offline"},
        {(dir.Path() / "missing.toml").string(),
         "[ERROR] Config: " + (dir.Path() / "missing.toml").string() + ": cannot read the config file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        RunGame run({"--headless", "--frames", "5", "--data-dir", dir.Path().string(), "--config", c.file});
        ASSERT_EQ(run.exitCode(), 0) << run.All();
        EXPECT_TRUE(run.AnyContains(c.line)) << run.All();
        EXPECT_TRUE(run.AnyContains("Ran 5 frames")) << run.All();
        // Offline is the local board: no request went to the address the broken file names.
        EXPECT_FALSE(run.AnyContains("cannot reach the service")) << run.All();
    }
}

TEST(OnlineConfigRun, AServiceThatNeverAnswersHoldsUpNeitherTheFramesNorTheQuit) {
    testing_support::LocalHttpServer server;
    server.server().Get(R"(/.*)", [&](const httplib::Request&, httplib::Response& res) {
        server.WaitForRelease(60s);
        res.set_content("late", "text/plain");
    });
    ASSERT_GT(server.Start(), 0);
    testing_support::TempDirectory dir;
    const std::string config = (dir.Path() / "game.toml").string();
    WriteBytes(config, "[leaderboard]\ntransport = \"http\"\nendpoint = \"" + server.Url("") +
                           "\"\n[version]\nurl = \"" + server.Url("/version.txt") + "\"\n");
    RunGame run({"--headless", "--frames", "60", "--data-dir", dir.Path().string(), "--config", config});
    ASSERT_EQ(run.exitCode(), 0) << run.All();
    EXPECT_TRUE(run.AnyContains("Ran 60 frames")) << run.All();
    EXPECT_FALSE(run.AnyContains("[ERROR] Config")) << run.All();
    // Both requests were still hanging at the quit, and went without a word.
    EXPECT_FALSE(run.AnyContains("[ERROR]")) << run.All();
}

}  // namespace
