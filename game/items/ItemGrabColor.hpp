#pragma once
// What makes a held object a colour item: its colour, which the mould reads when the item
// goes in, and the renderer that shows it.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "game/core/ItemColor.hpp"

class ItemGrabColor : public engine::Component {
public:
    ItemColor itemColor = ItemColor::Merah;
    engine::Ref<engine::MeshRenderer> mesh;

    // Stores `color` and puts its material from the colour database into the first slot of
    // `mesh`; the other slots stay as they are.
    void SetColor(ItemColor color);
};
