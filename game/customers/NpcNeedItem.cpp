/*
 * Works off a request for items by name: Interact compares the held item, takes a match out of the
 * hand and lowers itemCountNeeded, which also shuts out further presses once it reaches 0.
 */
#include "game/customers/NpcNeedItem.hpp"

#include "engine/platform/Culture.hpp"
#include "game/core/CoreManager.hpp"
#include "game/items/ItemInteract.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerInteraction.hpp"
#include "game/settings/SoundManager.hpp"
#include "game/ui/PanelNotification.hpp"

namespace {

void Toast(const std::string& message) {
    CoreManager* core = CoreManager::Instance.get();
    if (PanelNotification* toast = core ? core->panelNotification.get() : nullptr)
        toast->ShowNotif(message, 1);
}

}  // namespace

void NpcNeedItem::Interact(engine::GameObject* heldItem) {
    if (itemCountNeeded == 0) return;
    ItemInteract* item = heldItem ? heldItem->GetComponent<ItemInteract>() : nullptr;
    // An empty hand and an object without an ItemInteract both count as an empty name.
    std::string heldName = item ? item->itemName : std::string();

    if (engine::Culture::ToUpper(heldName) != engine::Culture::ToUpper(itemNameNeeded)) {
        Toast("Kirimkan " + std::to_string(itemCountNeeded) + "x " + itemNameNeeded);
        return;
    }
    PlayerController* player = PlayerController::Instance.get();
    if (PlayerInteraction* hand = player ? player->interaction() : nullptr) hand->TryDestroyItemHeld();
    --itemCountNeeded;
    // From a count of 2, the first match leaves 1 and shows the reminder, the second completes.
    // The count is already 0 when onCompleted runs, so a listener that calls Interact again gets
    // no further than its first line.
    if (itemCountNeeded == 0) {
        if (SoundManager* sound = SoundManager::Instance.get()) sound->PlaySFX("Completed", false, 1);
        Toast(msgOnCompleted);
        onCompleted.Invoke();
    } else {
        Toast("Masih Perlu " + std::to_string(itemCountNeeded) + "x " + itemNameNeeded);
    }
}
