#pragma once
// The hub of the shop scene: the player's money, the references the other parts reach
// through Instance, the start of customer spawning, and the settlement of served orders.
#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

class CanvasManager;
class NpcCustomer;
class NpcManager;
class QueueManager;

class GameManager : public engine::Component {
public:
    static engine::Ref<GameManager> Instance;

    int32_t playerMoney = 0;
    // Orders served since the scene began, right or wrong (the key hint stays until the first).
    int32_t ordersServed = 0;
    engine::Ref<engine::GameObject> player;
    engine::Ref<CanvasManager> canvasManager;
    engine::Ref<NpcManager> npcManager;
    engine::Ref<QueueManager> queueManager;

    void Awake() override;

    // Shows the current money on the HUD (second step of the start-up sequence).
    void Initialize();
    // Replaces the money, nothing else (no HUD update, no save).
    void SetData(int32_t money);
    // Starts customer spawning; later calls change nothing.
    void PlayGame();
    // Settles a served order: frees the slot, pays or refuses, sends the customer away.
    void CustomerServed(NpcCustomer& npcCustomer, bool orderCorrect);
};
