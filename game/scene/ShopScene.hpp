#pragma once
// The shop scene, built in code: every value the game's classes leave to the scene.
#include <cstdint>
#include <string>

#include "engine/core/Ref.hpp"
#include "engine/core/World.hpp"

namespace engine {
class GameObject;
}

struct ShopSceneOptions {
    int32_t startingMoney = 0;  // the new-game record's money
    // Starts as if Play had been pressed at once: no menu, no name panel, the shop open and
    // the player in control (screenshots, benchmarks, tests of the playing shop).
    bool playAtStart = false;
    std::string versionUrl{};   // the version file checked at start; empty: no check
    std::string versionLink{};  // the update panel's link
    std::string feedbackUrl{};  // where a submitted feedback is POSTed; empty: nowhere
};

// What the builder made, for the app and for tests. Every field is a weak handle.
struct ShopScene {
    engine::Ref<engine::GameObject> managers;
    engine::Ref<engine::GameObject> hud;
    engine::Ref<engine::GameObject> player;
    engine::Ref<engine::GameObject> menu;  // the menu canvas (main menu, name panel, tutorial)

    // Builds the scene into `world` as one construction batch (call through LoadScene).
    static ShopScene Build(engine::World& world, const ShopSceneOptions& options = {});
};
