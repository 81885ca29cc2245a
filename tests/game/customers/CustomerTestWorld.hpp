#pragma once
// Test fixture of the customers: the real shop scene, kept shut (its start control is switched
// off before the first frame) so that each test opens it or sends customers itself. Customers
// are copies of the scene's own templates; random draws can be scripted per spawn.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/platform/RandomSource.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/GameManager.hpp"
#include "game/customers/NpcCustomer.hpp"
#include "game/customers/NpcManager.hpp"
#include "game/customers/QueueManager.hpp"

namespace customers_testing {

using engine::Vector3;

// The scene's points (game/scene/ShopScene.cpp).
inline constexpr Vector3 kStart{2, 0, 7};
inline constexpr Vector3 kEnd{-3, 0, 7.5f};
inline constexpr Vector3 kSlots[] = {{0, 0, -1}, {-1, 0, -1}, {1, 0, -1}};
inline constexpr Vector3 kPlayer{0, 0, -2.6f};

class CustomerTestWorld : public game_testing::ShopTestWorld {
protected:
    void SetUp() override {
        BuildShopInPlay();
        Frames(1);
        game = GameManager::Instance.get();
        ASSERT_NE(game, nullptr);
        spawner = game->npcManager.get();
        queue = game->queueManager.get();
        ASSERT_NE(spawner, nullptr);
        ASSERT_NE(queue, nullptr);
    }

    // A new copy of the male or female template standing at `position`.
    NpcCustomer& Copy(bool male, const Vector3& position = kStart) {
        NpcCustomer* npc = engine::Instantiate(male ? spawner->prefabNpcMale : spawner->prefabNpcFemale,
                                               position, engine::Quaternion::identity());
        EXPECT_NE(npc, nullptr);
        return *npc;
    }

    // The draws of one spawn in this scene: the gender value, one per body part of the one
    // setting of that gender, then (with a free slot) the colour count and the six shuffle
    // picks of the order, and last the wait before the next spawn.
    static std::vector<double> SpawnDraws(double gender, std::vector<double> order = {}, double wait = 3) {
        std::vector<double> draws{gender, 0, 0, 0, 0, 0, 0, 0, 0};
        draws.insert(draws.end(), order.begin(), order.end());
        draws.push_back(wait);
        return draws;
    }

    // Steps frames until `done` holds or `seconds` of frames have passed; true when it held.
    template <class Done>
    bool RunUntil(Done done, double seconds, double delta = game_testing::kFrame) {
        for (double t = 0; t < seconds; t += delta) {
            if (done()) return true;
            Frames(1, delta);
        }
        return done();
    }

    static bool Waiting(const NpcCustomer& npc) {
        return npc.gameObject().activeInHierarchy() && !npc.isWalking && npc.npcState == NpcState::Order;
    }
    static float HorizontalDistance(const Vector3& a, const Vector3& b) {
        Vector3 d = a - b;
        d.y = 0;
        return d.magnitude();
    }
    engine::RandomSource& Random() { return world.random(); }

    GameManager* game = nullptr;
    NpcManager* spawner = nullptr;
    QueueManager* queue = nullptr;
};

}  // namespace customers_testing
