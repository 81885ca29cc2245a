#pragma once
// Colliders: the solid (or trigger) shapes of a scene object. A collider takes part in
// physics while it is enabled and its object is active in the hierarchy; otherwise rays pass
// through it and nothing touches it. Its layer is its object's `layer`; its shape follows the
// object's world pose and world scale. Fields may be changed at any time: the physics world
// picks the change up before its next step or query.
//
// On an object with a Rigidbody the solid colliders form that body's shape; elsewhere a
// collider is static geometry. A trigger is hit by rays (see Physics::Raycast) but never
// pushes anything.
#include "engine/core/Component.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

// A collider's geometry in its object's local space, before the object's scale: what the
// physics world builds its shape from.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind kind = Kind::Box;
    Vector3 center;
    Vector3 size;       // box: full edge lengths
    float radius = 0;   // sphere, capsule
    float height = 0;   // capsule: end to end, caps included
    int direction = 1;  // capsule axis: 0 x, 1 y, 2 z
    bool operator==(const ColliderShape&) const = default;
};

class Collider : public Component {
public:
    ~Collider() override = default;

    // Registers the collider with its world's physics (installed on first use) / takes it out.
    void OnEnable() override;
    void OnDisable() override;

    bool isTrigger = false;

protected:
    Collider() { SkipFrameCallbacks(); }

private:
    friend class PhysicsWorld;
    virtual ColliderShape Shape() const = 0;
    // A character controller: upright, kinematic and never part of a body.
    virtual bool IsController() const { return false; }
};

class BoxCollider final : public Collider {
public:
    Vector3 center;                 // local offset of the box's middle
    Vector3 size = Vector3::one();  // local edge lengths

private:
    ColliderShape Shape() const override;
};

class SphereCollider final : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;  // scaled by the largest axis of the world scale

private:
    ColliderShape Shape() const override;
};

class CapsuleCollider final : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;  // scaled by the larger of the two scale axes across the capsule
    float height = 2.0f;  // end to end along `direction`; never less than the two caps
    int direction = 1;    // 0 x, 1 y, 2 z (local axes)

private:
    ColliderShape Shape() const override;
};

}  // namespace engine
