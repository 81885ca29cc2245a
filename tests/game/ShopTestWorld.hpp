#pragma once
// Test fixture of the game: a headless World on a stepped clock with its own data directory,
// a captured log, the null audio backend (whose record tells what played) and the local
// leaderboard client; BuildShop makes the real shop scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/online/LeaderboardService.hpp"
#include "game/player/PlayerController.hpp"
#include "game/scene/ShopMenuControl.hpp"
#include "game/scene/ShopScene.hpp"
#include "game/ui/MainMenuManager.hpp"
#include "support/TempDirectory.hpp"

namespace game_testing {

inline constexpr double kFrame = 1.0 / 60.0;

class ShopTestWorld : public ::testing::Test {
protected:
    ShopTestWorld() { InstallServices(); }
    // Puts files into the data directory before the world is made, for what the world reads
    // at construction (the preferences): `seed` gets the directory, ahead of the world.
    using DataSeed = std::function<void(const std::filesystem::path&)>;
    explicit ShopTestWorld(const DataSeed& seed) : world(SeededConfig(dataDir.Path(), seed)) {
        InstallServices();
    }

    void BuildShop(ShopSceneOptions options = {}) {
        world.LoadScene([&](engine::World& w) { scene = ShopScene::Build(w, options); });
    }
    // The shop as a player has it once past the menu, but without customers: neither the menu
    // nor the name panel opens (so game time runs) and the player has control. For the shop's
    // own mechanics.
    void BuildShopInPlay(ShopSceneOptions options = {}) {
        BuildShop(options);
        if (auto* menu = world.FindObjectOfType<ShopMenuControl>(true)) menu->setEnabled(false);
        if (auto* names = world.FindObjectOfType<MainMenuManager>(true)) names->setEnabled(false);
        if (auto* player = PlayerController::Instance.get()) player->SetPlayerCanControl(true);
    }
    // The shop as if Play had been pressed in its first frame: customers come, the player acts.
    void BuildShopAndPlay(ShopSceneOptions options = {}) {
        options.playAtStart = true;
        BuildShop(options);
    }
    void Frames(int count, double delta = kFrame) { world.RunFrames(count, delta); }
    std::filesystem::path SavePath() const { return dataDir.Path() / "save.json"; }
    std::string LogText() const {
        std::string out;
        for (const auto& e : log.Entries()) out += e.text + "\n";
        return out;
    }

    void InstallServices() {
        audio = &static_cast<engine::NullAudioBackend&>(
            engine::AudioSystem::Install(world, std::make_unique<engine::NullAudioBackend>(world.time()))
                .backend());
        LeaderboardService::Install(world, leaderboard::MakeLocalClient(dataDir.Path()),
                                    leaderboard::DefaultBoards());
    }
    static engine::WorldConfig SeededConfig(const std::filesystem::path& dir, const DataSeed& seed) {
        if (seed) seed(dir);
        return engine::WorldConfig{.dataDirectory = dir};
    }

    // Declared so that the world goes first, then the capture, then the directory.
    testing_support::TempDirectory dataDir;
    engine::LogCapture log;
    engine::World world{engine::WorldConfig{.dataDirectory = dataDir.Path()}};
    engine::NullAudioBackend* audio = nullptr;
    ShopScene scene;
};

}  // namespace game_testing
