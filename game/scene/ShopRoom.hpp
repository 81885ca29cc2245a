#pragma once
// The shop's room: floor, walls with the door gap, the pavement outside, the counter, the
// side table, and the light. Static colliders on the default layer.
namespace engine {
class World;
}

void AddShopRoom(engine::World& world);
