#pragma once
// The scene's music and effects: the sound manager with its two sources and its entries.
namespace engine {
class GameObject;
class World;
}  // namespace engine

void AddSceneSound(engine::World& world, engine::GameObject& managers);
