#pragma once
// Small scene pieces for the physics tests: boxes, floors and bodies placed in one call.
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Physics.hpp"

namespace physics_testing {

using engine::Vector3;

// A box collider of `size` centred on `position`.
inline engine::BoxCollider& AddBox(engine::World& world, std::string name, const Vector3& position,
                                   const Vector3& size = Vector3::one(), int layer = 0) {
    engine::GameObject& go = world.CreateObject(std::move(name));
    go.layer = layer;
    go.transform().setPosition(position);
    auto& box = go.AddComponent<engine::BoxCollider>();
    box.size = size;
    return box;
}

// A 20 x 1 x 20 slab whose top face is at y = `top`.
inline engine::BoxCollider& AddFloor(engine::World& world, float top = 0, int layer = 0) {
    return AddBox(world, "Floor", {0, top - 0.5f, 0}, {20, 1, 20}, layer);
}

// A dynamic unit box of 1 kg centred on `position`.
inline engine::Rigidbody& AddBodyBox(engine::World& world, std::string name, const Vector3& position,
                                     int layer = 0) {
    engine::BoxCollider& box = AddBox(world, std::move(name), position, Vector3::one(), layer);
    return box.gameObject().AddComponent<engine::Rigidbody>();
}

}  // namespace physics_testing
