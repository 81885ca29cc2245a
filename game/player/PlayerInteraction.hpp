#pragma once
// The player's hand and interaction: at most one held item at the hold point (the hand
// model hides while something is held), the aim ray that names the aimed thing in the
// crosshair, and the interact press dispatched by the aimed object's tag.
#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"

class IInteractableItem;
class IInteractableNPC;
class ItemInteract;

class PlayerInteraction : public engine::Component {
public:
    bool playerCanControl = false;
    float interactRange = 2;
    int interactLayer = 0;  // layer mask, set by the scene
    float delayInteract = 0.25f;
    engine::Ref<engine::Transform> heldPosition;
    engine::Ref<engine::GameObject> objectHandRight;

    // Puts `itemObject` into an empty hand; a full hand or no object changes nothing.
    void TryCollect(engine::GameObject* itemObject);
    // Consumes the held item; an empty hand changes nothing.
    void TryDestroyItemHeld();
    // The aim step, then the interact step.
    void CheckInteraction();

    // The held item, or null when the hand is empty (a destroyed item counts as empty).
    engine::GameObject* heldItem() const { return currentHeldItem.get(); }
    IInteractableItem* aimedItem() const;
    IInteractableNPC* aimedNpc() const;

private:
    void TryAnimHand();
    void TryPickUp(ItemInteract& itemObject);
    void TryDrop();
    void HandleRaycast();
    void HandleInput();
    void SetLabel(const std::string& text);
    void Hold(engine::GameObject& itemObject);

    float _delayInteract = 0;
    engine::Ref<engine::GameObject> currentHeldItem;
    // The aimed targets, kept with the components that implement them so that a destroyed
    // target reads as none.
    engine::Ref<engine::Component> currentInteractable;
    engine::Ref<engine::Component> currentInteractableNpc;
};
