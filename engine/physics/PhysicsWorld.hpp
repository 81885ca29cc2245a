#pragma once
// PhysicsWorld: the world's physics service, on Bullet (single precision; its state is
// private to PhysicsWorld.cpp). It is installed by the first collider or body that becomes
// active, or by Of(world).
//
// In the frame's physics phase it runs fixed steps of kFixedDeltaTime seconds of scaled time,
// as many as the scaled time accumulated since the last step covers (none while the time
// scale is 0). Before stepping it pushes every moved collider and body into the simulation;
// after stepping it writes each dynamic body's pose to its Transform. Queries (Raycast, the
// character controller's sweeps) push moved objects in first as well, so they see the scene
// as the game has just arranged it.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/World.hpp"
#include "engine/math/Vector3.hpp"

class btCollisionObject;

namespace engine {

class CharacterController;
class Collider;
class Rigidbody;
struct RaycastHit;
enum class QueryTriggerInteraction;

namespace physics_detail {
struct Entry;  // what the simulation holds of one scene object (PhysicsWorld.cpp)
}  // namespace physics_detail

class PhysicsWorld final : public WorldService {
public:
    static constexpr float kFixedDeltaTime = 1.0f / 50.0f;
    static constexpr float kGravity = -9.81f;  // metres per second squared, along y

    // Registers the fixed-step poller on `world`.
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world's physics, installing it when there is none yet.
    static PhysicsWorld& Of(World& world);

    // Pushes moved, added, removed or reshaped colliders and bodies into the simulation.
    void SyncTransforms();
    // See Physics::Raycast.
    bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                 int layerMask, QueryTriggerInteraction triggers);
    // Sets and reads whether colliders on the two layers (0-31) pass through each other;
    // at first every pair touches.
    void IgnoreLayerCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreLayerCollision(int layer1, int layer2) const;

    // Whether rays hit triggers when the query leaves it to the global setting.
    bool queriesHitTriggers = true;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class CharacterController;
    struct State;
    using Entry = physics_detail::Entry;
    struct CapsuleSweep {
        bool hit = false;
        float distance = 0;  // along the direction, to the first touch
        Vector3 normal;      // of the surface touched, facing the capsule
        Vector3 point;       // where it touches
    };

    void Attach(Collider& collider);
    void Detach(Collider& collider);
    void Attach(Rigidbody& body);
    void Detach(Rigidbody& body);
    // The body's settings changed: rebuild it before the next step or query.
    void BodyChanged(Rigidbody& body);
    // The body's stored velocities changed: hand them to the simulation.
    void VelocityChanged(Rigidbody& body);

    // The controller's queries. They read the simulation as it stands: Move syncs it first.
    //
    // First solid collider the upright capsule meets moving from `centre` along the unit
    // `direction` for `distance`, ignoring `self`, triggers and layers `self` does not touch.
    CapsuleSweep SweepCapsule(const CharacterController& self, const Vector3& centre, float radius,
                              float cylinder, const Vector3& direction, float distance);
    // The normal of the solid surface under `point`, where a capsule touched it along
    // `contactNormal`, from a short ray straight down a hair inside the surface: on the edge of
    // a box the contact normal leans out over the edge while the face stood on is level.
    // `contactNormal` when the ray finds nothing.
    Vector3 SurfaceNormal(const CharacterController& self, const Vector3& point,
                          const Vector3& contactNormal);
    // The shift that takes the capsule out of the deepest solid collider it overlaps, or zero.
    Vector3 CapsulePenetration(const CharacterController& self, const Vector3& centre, float radius,
                               float cylinder);

    void FixedUpdate();
    Entry& EntryOf(GameObject& object);
    Entry* FindEntry(const GameObject& object) const;
    void RemoveEntry(Entry& entry);
    // Builds the entry's Bullet objects anew from its components and adds them.
    void Rebuild(Entry& entry);
    // Whether a collider of the entry was reshaped since it was built.
    static bool ShapeChanged(const Entry& entry);
    // Puts the entry's stand-alone colliders where its pose says.
    void PlaceParts(Entry& entry);
    // Gives the broadphase the box of a collider that was put somewhere.
    void PlaceInBroadphase(btCollisionObject& object);
    static constexpr float kBroadphaseGrid = 0.5f;  // metres
    uint32_t CollisionMask(int layer) const;

    World& world_;
    std::unique_ptr<State> state_;
    int poller_ = 0;
    double accumulator_ = 0;
    // Bit b of collides_[a]: layers a and b touch.
    std::array<uint32_t, 32> collides_;
};

}  // namespace engine
