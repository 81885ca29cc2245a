#pragma once
// A named character that the player's interaction ray can aim at: it gives the crosshair its
// name. The customers are NpcInteracts.
#include <string>

#include "game/customers/NpcBase.hpp"
#include "game/player/IInteractable.hpp"

class NpcInteract : public NpcBase, public IInteractableNPC {
public:
    std::string npcName;  // the crosshair label (set by the scene)

    // Logs `npcName` followed by " diinteraksi". Nothing in the game calls it: the interact
    // press is dispatched by tag, never through the character interface.
    void Interact() override;
    std::string GetName() final { return npcName; }
    void SetName(const std::string& name) { npcName = name; }
};
