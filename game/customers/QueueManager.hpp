#pragma once
// The fixed places where ordering customers stand. The queue never moves up: a freed slot
// waits where it is for the next spawned customer.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"

class NpcCustomer;

// One slot: where its customer stands, and who holds it (none: free).
struct QueueNpc {
    engine::Ref<engine::Transform> queuePos;
    engine::Ref<NpcCustomer> npcCust;
};

class QueueManager : public engine::Component {
public:
    std::vector<QueueNpc> listQueueNpc;

    // True when no slot is free (an empty list is full).
    bool IsFull() const;
    // Books the first free slot for `npc` and returns its point; none when all are held.
    engine::Transform* GetQueuePosition(NpcCustomer& npc);
    // Frees every slot that `customer` holds; the others stay as they are.
    void NpcQuit(const NpcCustomer& customer);
};
