/*
 * Forwards the static physics calls to the PhysicsWorld of the current world. Raycast only looks
 * that service up, while the layer and trigger settings go through Of, which installs it if
 * absent, so they can be set before the first collider exists.
 */
#include "engine/physics/Physics.hpp"

#include "engine/core/World.hpp"

namespace engine {

int LayerMask::GetMask(std::initializer_list<std::string_view> layerNames) {
    const World& world = World::Current();
    int mask = 0;
    for (std::string_view name : layerNames) {
        const int layer = world.NameToLayer(name);
        // Drops the -1 of an unknown name, which must not be shifted by; layers 2 and 5 give 4 |
        // 32 = 36.
        if (layer >= 0 && layer < 32) mask |= static_cast<int>(1u << layer);
    }
    return mask;
}

int LayerMask::NameToLayer(std::string_view layerName) { return World::Current().NameToLayer(layerName); }

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask, QueryTriggerInteraction triggers) {
    // A world that never had a collider has nothing to hit.
    PhysicsWorld* physics = World::Current().GetService<PhysicsWorld>();
    return physics && physics->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    // A valid call marks every entry dirty, so the next sync rebuilds them all.
    PhysicsWorld::Of(World::Current()).IgnoreLayerCollision(layer1, layer2, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return PhysicsWorld::Of(World::Current()).GetIgnoreLayerCollision(layer1, layer2);
}

bool Physics::queriesHitTriggers() { return PhysicsWorld::Of(World::Current()).queriesHitTriggers; }

void Physics::setQueriesHitTriggers(bool hit) { PhysicsWorld::Of(World::Current()).queriesHitTriggers = hit; }

}  // namespace engine
