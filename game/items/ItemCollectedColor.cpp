/*
 * Each take copies the template, paints the copy and returns the copy's object.
 */
#include "game/items/ItemCollectedColor.hpp"

#include <string>

#include "game/settings/SoundManager.hpp"

void ItemCollectedColor::Start() { itemName = "Warna " + std::string(ItemColorName(itemColor)); }

engine::GameObject* ItemCollectedColor::GetObjectCollected() {
    // The sound comes first, so it plays even when no template is set.
    if (SoundManager* sound = SoundManager::Instance.get()) sound->PlaySFX("Interact", false, 1);
    if (!objectCollectedTemplate) return nullptr;
    ItemGrabColor* item = engine::Instantiate(objectCollectedTemplate);
    if (!item) return nullptr;
    item->SetColor(itemColor);
    return &item->gameObject();
}
