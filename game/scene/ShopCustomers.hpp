#pragma once
// The shop's customers, built in code:
//  - the nav mesh of the room (floor, pavement, walls with the door gap, counter, side table),
//    built from the room's static boxes on the default layer;
//  - the appearance library: per gender, three or more candidate looks for each of the eight
//    body parts (Alis, Baju, Body, Celana, Mata, Mulut, Rambut, Sepatu), kept on an inactive
//    object, and the appearance randomiser holding them;
//  - the male and female customer templates: a small rig whose eight body-part renderers are
//    the appearance slots (the right leg and the arms follow their slots), walk and idle
//    poses as animator states, the nav agent (1.5 units per second), a capsule of radius 0.3
//    on the interaction layer, and the order bubble beside the head.
#include <cstdint>

#include "engine/nav/NavMeshWorld.hpp"

namespace engine {
class GameObject;
class World;
}  // namespace engine
class NpcManager;

// How the shop's nav mesh is built: for agents 1.7 high and 0.3 wide, from the boxes on the
// default layer only (the room; the stations on the interaction layer stand behind the counter).
engine::NavMeshBuildSettings ShopNavMeshSettings();

// Call after the room exists: builds the nav mesh, then gives `spawner` its appearance
// randomiser and its two templates. Nothing spawns until the game manager's PlayGame.
void AddShopCustomers(engine::World& world, NpcManager& spawner);

// Puts the customers' body on `root` (feet at its origin, facing its +z), still and without a
// customer's behaviour, its shirt in the colour `uniform` (0xRRGGBB): the delivery helper.
void DressLikeACustomer(engine::World& world, engine::GameObject& root, uint32_t uniform);
