#pragma once
// The shop's working stations, built in code: the mould with the es gabus template and its
// steam, six colour bowls on the side table with the colour-item template, the trash bin
// with its dust, the crate holding one box, and the delivery helper who wants that box.
// Every station's collider is on the interaction layer, the only layer the player's
// interaction ray tests.
#include "engine/core/Ref.hpp"

namespace engine {
class World;
}
class DataBaseManager;
class PlayerInteraction;

// The layer of everything the interaction ray can aim at, named "Interactable".
inline constexpr int kInteractableLayer = 6;

struct StationRefs {
    // Gets the ray's settings: the interaction layer as its mask, range 2, cooldown 0.25 s.
    engine::Ref<PlayerInteraction> interaction;
    // Paints the colour bowls; its own Awake may not have run yet while the scene is built.
    engine::Ref<DataBaseManager> database;
};

// Builds the stations into `world` in one construction batch (inside the scene's own batch
// when called from the scene builder) and names layer 6 "Interactable".
void AddShopStations(engine::World& world, const StationRefs& refs);
