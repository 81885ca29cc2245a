#pragma once
// An item-request character: asks the player for a number of items of one name. Each
// interact press hands it what the player holds; an item of the wanted name (letter case
// aside) is taken and counted, anything else gets a reminder. The last one completes it.
// Every message is a 1-second toast.
#include <cstdint>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/GameObject.hpp"
#include "game/player/IInteractable.hpp"

class NpcNeedItem : public engine::Component, public IInteractableItem {
public:
    std::string npcName;         // the crosshair label
    std::string msgOnCompleted;  // the toast when the last wanted item arrives
    engine::Event<> onCompleted;
    std::string itemNameNeeded;
    int32_t itemCountNeeded = 1;  // still missing; 0 means done and every press is ignored

    // Does nothing: the dispatch calls Interact(heldItem).
    void Interact() final {}
    std::string GetInteractName() final { return npcName; }
    // Looks at `heldItem` (null for an empty hand): takes a matching item out of the hand
    // and counts it, or shows the reminder and leaves the hand alone.
    void Interact(engine::GameObject* heldItem);
};
