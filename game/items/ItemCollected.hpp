#pragma once
// A plain item source: hands the player the one scene object it refers to. The dispatch asks
// it only while the player's hand is empty, through GetObjectCollected.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "game/player/IInteractable.hpp"

class ItemCollected : public engine::Component, public IInteractableItem {
public:
    // The crosshair label (set by the scene; a colour source writes its own in its first frame).
    std::string itemName;
    // A plain source's object to hand out.
    engine::Ref<engine::GameObject> objectCollected;

    // Does nothing: taking from a source goes through GetObjectCollected.
    void Interact() override {}
    std::string GetInteractName() final { return itemName; }
    // The object to put into the hand: for a plain source `objectCollected` itself, the same
    // object every time and without a sound; null once it no longer exists.
    virtual engine::GameObject* GetObjectCollected();
};
