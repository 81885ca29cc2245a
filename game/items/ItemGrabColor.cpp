/*
 * Keeps an item's colour value and its look together.
 */
#include "game/items/ItemGrabColor.hpp"

#include "game/core/DataBaseManager.hpp"

void ItemGrabColor::SetColor(ItemColor color) {
    // Stored first, so the value is right even without a renderer or database.
    itemColor = color;
    DataBaseManager* database = DataBaseManager::Instance.get();
    if (engine::MeshRenderer* renderer = mesh.get(); renderer && database)
        renderer->setSharedMaterial(database->GetColorMaterial(color));
}
