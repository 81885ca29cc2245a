/*
 * Circulates customers between the shop and a pool per gender. SpawnLoop drives SpawnNpc, which
 * gets a customer from GetNpcFromPool and ends by sending it walking; ReturnNpcToPool closes the
 * circle. The pool is chosen by the customer's own gender field on return but by template on
 * creation, so each template's gender must match its role or the pools mix.
 */
#include "game/customers/NpcManager.hpp"

#include <stdexcept>

#include "engine/platform/Application.hpp"
#include "game/core/GameManager.hpp"
#include "game/customers/NpcCustomer.hpp"
#include "game/customers/QueueManager.hpp"
#include "game/customers/SkinNpcManager.hpp"

void NpcManager::PlaySpawningNpc() {
    if (spawnRoutine) return;
    spawnRoutine = StartRoutine(SpawnLoop());
}

engine::Routine NpcManager::SpawnLoop() {
    while (true) {
        SpawnNpc();
        // Suspending here is what gives control back to the game from an endless loop; each round
        // draws a new wait.
        co_await engine::WaitSeconds{engine::Random::Range(minSpawnDelay, maxSpawnDelay)};
    }
}

void NpcManager::SpawnNpc() {
    bool isMale = engine::Random::value() < 0.5f;
    NpcCustomer* npc = GetNpcFromPool(isMale);
    engine::Transform* start = startPos.get();
    GameManager* game = GameManager::Instance.get();
    QueueManager* queue = game ? game->queueManager.get() : nullptr;
    // A scene without these cannot spawn; the exception ends the spawn routine (logged).
    SkinNpcManager* skins = skinNpcManager.get();
    if (!npc || !start || !queue || !endPos || !skins)
        throw std::runtime_error(
            "NpcManager: the scene lacks a customer template, a start or end point, the appearance or the "
            "queue");
    // ResetNpc leaves the position alone, so a pooled customer still stands where its last walk
    // ended until this moves it.
    npc->transform().SetPositionAndRotation(start->position(), engine::Quaternion::identity());
    npc->gameObject().SetActive(true);
    skins->SetUpSkinNpc(*npc);
    engine::Vector3 target;
    if (queue->IsFull()) {
        npc->SetUp(false);
        target = endPos->position();
    } else {
        engine::Transform* slot = queue->GetQueuePosition(*npc);
        npc->SetUp(true);
        // The queue was not full, so a null slot means the booked place has no point set; the end
        // point then serves as target.
        target = slot ? slot->position() : endPos->position();
    }
    npc->SetMoveTarget(target);
}

NpcCustomer* NpcManager::GetNpcFromPool(bool isMale) {
    auto& pool = isMale ? poolMale : poolFemale;
    while (!pool.empty()) {
        engine::Ref<NpcCustomer> npc = pool.front();
        pool.pop_front();
        // A reference whose customer is gone is dropped, and the search goes on to the next in the
        // pool.
        if (npc) return npc.get();
    }
    const auto& prefab = isMale ? prefabNpcMale : prefabNpcFemale;
    if (!prefab || !startPos) return nullptr;
    return engine::Instantiate(prefab, startPos->position(), engine::Quaternion::identity());
}

void NpcManager::ReturnNpcToPool(NpcCustomer& npc) {
    npc.ResetNpc();
    npc.gameObject().SetActive(false);
    (npc.gender == NpcGender::Man ? poolMale : poolFemale).push_back(&npc);
}
