#pragma once
// A colour source: never runs out. Every take makes a new colour item from its template,
// painted in the source's colour, and plays "Interact".
#include "engine/core/Prefab.hpp"
#include "game/core/ItemColor.hpp"
#include "game/items/ItemCollected.hpp"
#include "game/items/ItemGrabColor.hpp"

class ItemCollectedColor : public ItemCollected {
public:
    ItemColor itemColor = ItemColor::Merah;
    // The colour item's template. The engine copies templates, not live scene objects, so a
    // colour source keeps its template here; `objectCollected` is unused by it.
    engine::Prefab<ItemGrabColor> objectCollectedTemplate;

    // Labels the source "Warna <colour>" whatever the scene's itemName said.
    void Start() override;
    void Interact() override {}
    // Plays "Interact", then makes and paints a new colour item (at the template's own pose,
    // no parent) and returns its object; null when the source has no template.
    engine::GameObject* GetObjectCollected() override;
};
