#pragma once
// The physics module: colliders (box, sphere, capsule), rigid bodies, the character
// controller, ray casts and layers. Include this header; the others of the folder come with
// it. The static calls below reach the current world's physics.
//
//   RaycastHit hit;
//   if (Physics::Raycast(camera.position(), camera.forward(), hit, 2.0f, interactLayer))
//       Use(hit.collider->gameObject());
#include <initializer_list>
#include <string_view>

#include "engine/core/Transform.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/physics/CharacterController.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/Rigidbody.hpp"

namespace engine {

// Whether a query hits trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

// One ray hit. The collider pointer is valid within the frame of the query only.
struct RaycastHit {
    Vector3 point;       // world position where the ray enters the collider
    Vector3 normal;      // surface normal there, facing the ray's origin
    float distance = 0;  // from the ray's origin to `point`
    Collider* collider = nullptr;

    Transform* transform() const { return collider ? &collider->transform() : nullptr; }
};

// A set of layers, one bit per layer (bit n: layer n).
struct LayerMask {
    int value = 0;

    constexpr LayerMask() = default;
    constexpr LayerMask(int mask) : value(mask) {}    // NOLINT(google-explicit-constructor)
    constexpr operator int() const { return value; }  // NOLINT(google-explicit-constructor)

    // The mask of the named layers of the current world; names no layer carries add nothing.
    static int GetMask(std::initializer_list<std::string_view> layerNames);
    // The layer of the current world with that name, or -1.
    static int NameToLayer(std::string_view layerName);
};

class Physics {
public:
    static constexpr int kIgnoreRaycastLayer = 2;
    // Every layer but "Ignore Raycast" (layer 2).
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr int kAllLayers = ~0;

    // Casts a ray from `origin` along `direction` (any length but zero) for `maxDistance`
    // metres and reports the nearest enabled collider on a layer of `layerMask`. Rays that
    // start inside a collider do not hit it. Triggers count as `triggers` says, by default as
    // queriesHitTriggers says. Without a hit `hit` is left unchanged. Lengths beyond
    // kMaxRayLength are cut to it.
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                        int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static constexpr float kMaxRayLength = 10000.0f;

    // Makes colliders on the two layers (0-31) pass through each other, or touch again. The
    // character controller follows the matrix as well; rays follow only their own mask.
    static void IgnoreLayerCollision(int layer1, int layer2, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layer1, int layer2);

    // The global trigger setting of the current world's physics; true at first.
    static bool queriesHitTriggers();
    static void setQueriesHitTriggers(bool hit);
};

}  // namespace engine
