/*
 * Turns what the camera points at and what the hand holds into the effect of an interact press.
 * Each check first casts the aim ray and stores an item target and an NPC target, then spends an
 * accepted press on them, the item taking precedence. The held item, the two targets and the
 * cooldown are the state carried between frames. Collecting and consuming go through the same pair
 * of methods, which keep the hand model's visibility in step with the held reference.
 */
#include "game/player/PlayerInteraction.hpp"

#include "engine/core/Log.hpp"
#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/time/Time.hpp"
#include "game/core/GameManager.hpp"
#include "game/customers/NpcCustomer.hpp"
#include "game/customers/NpcNeedItem.hpp"
#include "game/items/CetakanEsGabus.hpp"
#include "game/items/EsGabusObject.hpp"
#include "game/items/ItemCollected.hpp"
#include "game/items/ItemInteract.hpp"
#include "game/items/TempatSampah.hpp"
#include "game/player/IInteractable.hpp"
#include "game/player/InputReader.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerLook.hpp"
#include "game/settings/SoundManager.hpp"
#include "game/ui/CanvasManager.hpp"

namespace {

// The first component implementing I on `object` or, failing that, on its nearest ancestor
// that has one.
template <class I>
engine::Component* FindTarget(engine::GameObject& object) {
    // The walk starts at the object itself, so a collider on a child still reaches a component on
    // its parent. The nearest object wins, and on one object the first matching component.
    for (engine::Transform* t = &object.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (dynamic_cast<I*>(c.get())) return c.get();
    return nullptr;
}

}  // namespace

IInteractableItem* PlayerInteraction::aimedItem() const {
    // The reference stores a plain component, so the interface is recovered by a cross-cast; with
    // no target the cast yields null.
    return dynamic_cast<IInteractableItem*>(currentInteractable.get());
}

IInteractableNPC* PlayerInteraction::aimedNpc() const {
    return dynamic_cast<IInteractableNPC*>(currentInteractableNpc.get());
}

// Replaces the held reference without looking at the old one, so the caller must have checked that
// the hand is empty.
void PlayerInteraction::Hold(engine::GameObject& itemObject) {
    currentHeldItem = itemObject;
    // Sits exactly at the hold point, turned as it is, keeping its world size.
    itemObject.transform().SetParent(heldPosition.get(), true);
    // Parenting keeps the world pose, so the local position and angles have to be zeroed after it.
    itemObject.transform().setLocalPosition(engine::Vector3::zero());
    itemObject.transform().setLocalEulerAngles(engine::Vector3::zero());
    if (engine::GameObject* hand = objectHandRight.get()) hand->SetActive(false);
}

void PlayerInteraction::TryCollect(engine::GameObject* itemObject) {
    if (currentHeldItem || !itemObject) return;
    Hold(*itemObject);
}

void PlayerInteraction::TryDestroyItemHeld() {
    engine::GameObject* held = currentHeldItem.get();
    if (!held) return;
    world().Destroy(*held);
    // The explicit reset empties the hand at once, whatever the moment the world removes the
    // object.
    currentHeldItem.reset();
    if (engine::GameObject* hand = objectHandRight.get()) hand->SetActive(true);
    TryAnimHand();
}

void PlayerInteraction::TryAnimHand() { engine::Log::Info("Anim Hand"); }

void PlayerInteraction::TryPickUp(ItemInteract& itemObject) {
    if (currentHeldItem) return;
    currentHeldItem = itemObject.gameObject();
    itemObject.SetupPhysics(false);
    engine::Transform& t = itemObject.transform();
    t.SetParent(heldPosition.get(), true);
    t.setLocalPosition(engine::Vector3::zero());
    t.setLocalEulerAngles(engine::Vector3::zero());
    itemObject.Interact();
    if (engine::GameObject* hand = objectHandRight.get()) hand->SetActive(false);
}

void PlayerInteraction::TryDrop() {
    engine::GameObject* held = currentHeldItem.get();
    ItemInteract* item = held ? held->GetComponent<ItemInteract>() : nullptr;
    if (!item) return;
    currentHeldItem.reset();
    held->transform().SetParent(nullptr, true);
    item->SetupPhysics(true);
    PlayerController* controller = PlayerController::Instance.get();
    PlayerLook* look = controller ? controller->playerLook.get() : nullptr;
    engine::Vector3 forward = look ? look->transform().forward() : engine::Vector3::zero();
    item->Throw(forward + engine::Vector3{0, 0.2f, 0});
    if (engine::GameObject* hand = objectHandRight.get()) hand->SetActive(true);
    TryAnimHand();
}

void PlayerInteraction::CheckInteraction() {
    // Aiming comes first so that a press acts on this frame's target and not on the previous one.
    HandleRaycast();
    HandleInput();
}

void PlayerInteraction::SetLabel(const std::string& text) {
    // With no game manager or no HUD the text is dropped; aiming and interacting carry on.
    GameManager* game = GameManager::Instance.get();
    if (CanvasManager* hud = game ? game->canvasManager.get() : nullptr) hud->SetTextCrosshair(text);
}

void PlayerInteraction::HandleRaycast() {
    // No main camera counts as a miss and clears both targets like an empty ray.
    engine::Camera* camera = engine::Camera::main();
    engine::RaycastHit hit;
    bool found =
        camera && engine::Physics::Raycast(camera->transform().position(), camera->transform().forward(), hit,
                                           interactRange, interactLayer);
    engine::Collider* collider = found ? hit.collider : nullptr;
    if (!collider) {
        currentInteractable.reset();
        currentInteractableNpc.reset();
        SetLabel("");
        return;
    }
    engine::GameObject& target = collider->gameObject();
    // Both searches start from the same hit object, so one hit can set an item and an NPC
    // together.
    engine::Component* item = FindTarget<IInteractableItem>(target);
    engine::Component* npc = FindTarget<IInteractableNPC>(target);

    if (!item) {
        currentInteractable.reset();
        // The NPC reference still holds the previous frame's target here; while it is set, the
        // label is left for the NPC steps below to settle.
        if (!currentInteractableNpc) SetLabel("");
    } else if (item != currentInteractable.get()) {
        currentInteractable = item;
        SetLabel(dynamic_cast<IInteractableItem*>(item)->GetInteractName());
    }

    // An unchanged NPC keeps its label: the text is chosen when the aim arrives on it.
    if (npc && npc == currentInteractableNpc.get()) return;
    if (npc) {
        currentInteractableNpc = npc;
        engine::GameObject* held = currentHeldItem.get();
        bool holdingEsGabus = held && held->GetComponent<EsGabusObject>();
        // Written after the item's label, so a newly aimed NPC wins the crosshair when both were
        // found.
        SetLabel(holdingEsGabus ? "Berikan Es Gabus" : dynamic_cast<IInteractableNPC*>(npc)->GetName());
        return;
    }
    // A remaining item keeps the label; it is cleared only when neither target is left.
    if (!currentInteractable) SetLabel("");
    currentInteractableNpc.reset();
}

void PlayerInteraction::HandleInput() {
    // Counts down each frame and may run below zero; only a positive rest blocks a press. With a
    // delay of 0.25 and frames of 0.1 s, an accepted press leaves 0.15, 0.05, then -0.05, so the
    // third frame after it accepts again.
    _delayInteract -= engine::Time::deltaTime();
    InputReader* input = InputReader::Instance.get();
    if (!input || !input->IsInteractPressed() || _delayInteract > 0) return;
    // Every accepted press restarts the cooldown, even one that then acts on nothing.
    _delayInteract = delayInteract;

    engine::Component* item = currentInteractable.get();
    if (!item) {
        // No item aimed at: serve the aimed customer the held es gabus.
        engine::GameObject* held = currentHeldItem.get();
        EsGabusObject* es = held ? held->GetComponent<EsGabusObject>() : nullptr;
        auto* customer = dynamic_cast<NpcCustomer*>(currentInteractableNpc.get());
        if (!es || !customer) return;
        // The customer gets the es gabus before it is destroyed, so these two calls cannot swap.
        customer->ServeCustomer(*es);
        TryDestroyItemHeld();
        return;
    }

    // The aimed item's tag decides, in this order.
    engine::GameObject& target = item->gameObject();
    // The tag is read from the object carrying the found component, which may be an ancestor of
    // the collider that was hit.
    if (target.CompareTag("ItemCollected")) {
        // A source is asked only with an empty hand: a colour source makes an item per ask.
        ItemCollected* source = target.GetComponent<ItemCollected>();
        if (source && !currentHeldItem) TryCollect(source->GetObjectCollected());
    } else if (target.CompareTag("Item")) {
        CetakanEsGabus* mould = target.GetComponent<CetakanEsGabus>();
        if (!mould) return;
        engine::GameObject* held = currentHeldItem.get();
        // An empty hand operates the mould itself; a full one offers it the held object.
        if (!held) {
            mould->Interact();
            return;
        }
        if (SoundManager* sound = SoundManager::Instance.get()) sound->PlaySFX("Interact", false, 1);
        mould->SetColorEs(*held);
        // Used up whatever the mould made of it.
        TryDestroyItemHeld();
    } else if (target.CompareTag("NPC")) {
        // Reached only when the tagged object also implements the item interface; a target with
        // just the NPC interface was handled above. An empty hand is passed as null, and the held
        // item is not consumed here.
        if (NpcNeedItem* npc = target.GetComponent<NpcNeedItem>()) npc->Interact(currentHeldItem.get());
        TryAnimHand();
    } else if (target.CompareTag("Trash")) {
        if (TempatSampah* bin = target.GetComponent<TempatSampah>()) bin->Interact();
        // Runs even if the tagged object has no bin component, and does nothing with an empty
        // hand.
        TryDestroyItemHeld();
    }
}
