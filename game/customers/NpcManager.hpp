#pragma once
// Brings customers into the shop: once started, one at once and another after every random
// wait (scaled game time, so none comes while time stands still), from first-in first-out
// pools per gender or as new copies of the templates. Each spawn is placed at the start point
// before it is activated, dressed anew, and then booked a queue slot with an order or sent
// past to the end point when every slot is taken. A spawn that meets a missing scene value
// throws, which ends the spawn routine (the routine's failure is logged).
#include <deque>

#include "engine/core/Component.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "engine/time/Routine.hpp"

class NpcCustomer;
class SkinNpcManager;

class NpcManager : public engine::Component {
public:
    engine::Prefab<NpcCustomer> prefabNpcMale;
    engine::Prefab<NpcCustomer> prefabNpcFemale;
    engine::Ref<engine::Transform> startPos;
    engine::Ref<engine::Transform> endPos;
    engine::Ref<SkinNpcManager> skinNpcManager;
    float minSpawnDelay = 1;
    float maxSpawnDelay = 3;

    // Starts the endless spawn routine unless it runs already; the first customer comes
    // within this call.
    void PlaySpawningNpc();
    // Resets the customer, deactivates it and queues it in its gender's pool.
    void ReturnNpcToPool(NpcCustomer& npc);

    bool spawning() const { return static_cast<bool>(spawnRoutine); }

private:
    engine::Routine SpawnLoop();
    void SpawnNpc();
    NpcCustomer* GetNpcFromPool(bool isMale);

    std::deque<engine::Ref<NpcCustomer>> poolMale;
    std::deque<engine::Ref<NpcCustomer>> poolFemale;
    engine::RoutineId spawnRoutine;
};
