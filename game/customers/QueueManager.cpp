/*
 * Tracks who holds which place: GetQueuePosition books, NpcQuit frees.
 */
#include "game/customers/QueueManager.hpp"

#include "game/customers/NpcCustomer.hpp"

bool QueueManager::IsFull() const {
    for (const QueueNpc& slot : listQueueNpc)
        if (!slot.npcCust) return false;
    return true;
}

engine::Transform* QueueManager::GetQueuePosition(NpcCustomer& npc) {
    for (QueueNpc& slot : listQueueNpc) {
        if (slot.npcCust) continue;
        slot.npcCust = &npc;
        // Null as well when the booked slot has no point, so null alone does not mean a full
        // queue; IsFull tells the two apart.
        return slot.queuePos.get();
    }
    return nullptr;
}

void QueueManager::NpcQuit(const NpcCustomer& customer) {
    for (QueueNpc& slot : listQueueNpc)
        if (slot.npcCust && slot.npcCust.get() == &customer) slot.npcCust.reset();
}
