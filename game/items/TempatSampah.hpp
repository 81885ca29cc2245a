#pragma once
// The trash bin: where the player throws the held item away. Using it runs the physical
// item's own reaction, then plays "Interact" and starts the bin's effect; the dispatch then
// destroys whatever the player holds.
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"
#include "game/items/ItemInteract.hpp"

class TempatSampah : public ItemInteract {
public:
    // Only ever activated here; the effect ends by itself.
    engine::Ref<engine::GameObject> effectAsep;

    void Interact() override;
};
