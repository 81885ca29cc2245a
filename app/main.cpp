// esgabus: the es gabus shop. Until the window lands the game runs headless only.
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/DataPaths.hpp"
#include "game/core/GameManager.hpp"
#include "game/online/LeaderboardService.hpp"
#include "game/scene/ShopScene.hpp"

namespace {

std::atomic<bool> gStop{false};

void OnSignal(int) { gStop = true; }

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"esgabus - a first-person es gabus shop"};
    bool headless = false;
    int frames = -1;
    std::string dataDir;
    uint32_t seed = 0;
    bool seeded = false;
    cli.add_flag("--headless", headless, "Run without a window");
    cli.add_option("--frames", frames, "Run this many frames, then quit (default: until stopped)")->check(CLI::NonNegativeNumber);
    cli.add_option("--data-dir", dataDir, "Where the save file and settings live");
    cli.add_option("--seed", seed, "Seed of the game's random numbers")->each([&](const std::string&) { seeded = true; });
    cli.set_version_flag("--version", ESGABUS_VERSION);
    CLI11_PARSE(cli, argc, argv);

    if (!headless) {
        std::fprintf(stderr, "esgabus: this build has no window yet; run it with --headless\n");
        return 2;
    }

    std::optional<std::filesystem::path> dirOverride;
    if (!dataDir.empty()) dirOverride = dataDir;
    engine::WorldConfig config;
    config.dataDirectory = engine::ResolveDataDirectory(dirOverride);
    config.realClock = true;
    config.pace = true;
    config.seed = seeded ? seed : static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());

    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);

    engine::World world(config);
    LeaderboardService::Install(world, leaderboard::MakeLocalClient(config.dataDirectory), leaderboard::DefaultBoards());
    world.LoadScene([](engine::World& w) { ShopScene::Build(w); });

    auto start = std::chrono::steady_clock::now();
    int ran = 0;
    while ((frames < 0 || ran < frames) && !gStop && !world.application().quitRequested) {
        world.Step();
        ++ran;
    }
    world.NotifyQuit();
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    GameManager* game = GameManager::Instance.get();
    engine::Log::Info("Ran " + std::to_string(ran) + " frames in " + std::to_string(seconds) + " s; money " +
                      std::to_string(game ? game->playerMoney : 0) + "; data in " + config.dataDirectory.string());
    return 0;
}
