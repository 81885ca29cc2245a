/*
 * Registers colliders with their world's physics while enabled, and packs each kind's public
 * fields into the unscaled ColliderShape that PhysicsWorld builds from and compares at every sync
 * to notice edits.
 */
#include "engine/physics/Collider.hpp"

#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

void Collider::OnEnable() { PhysicsWorld::Of(world()).Attach(*this); }

void Collider::OnDisable() {
    // Looked up rather than fetched through Of, which would install a physics world just to detach
    // from it.
    if (PhysicsWorld* physics = world().GetService<PhysicsWorld>()) physics->Detach(*this);
}

ColliderShape BoxCollider::Shape() const {
    return {.kind = ColliderShape::Kind::Box,
            .center = center,
            .size = size,
            .radius = 0,
            .height = 0,
            .direction = 1};
}

ColliderShape SphereCollider::Shape() const {
    return {.kind = ColliderShape::Kind::Sphere,
            .center = center,
            .size = {},
            .radius = radius,
            .height = 0,
            .direction = 1};
}

ColliderShape CapsuleCollider::Shape() const {
    // Values go out raw; BuildShape clamps the direction to 0-2.
    return {.kind = ColliderShape::Kind::Capsule,
            .center = center,
            .size = {},
            .radius = radius,
            .height = height,
            .direction = direction};
}

}  // namespace engine
