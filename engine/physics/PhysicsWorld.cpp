#include "engine/physics/PhysicsWorld.hpp"

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/Physics.hpp"

namespace engine {
namespace {

// Tags of btCollisionObject::getUserIndex, telling what its user pointer points at.
constexpr int kPartObject = 1;  // a Part: one collider standing on its own
constexpr int kBodyObject = 2;  // an Entry: a rigid body made of its object's solid colliders

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

// Layers outside 0-31 count as layer 0.
uint32_t LayerBit(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 1u; }
int FilterBits(uint32_t bits) { return static_cast<int>(bits); }

Vector3 Abs(const Vector3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// A Bullet shape for `shape` under the world scale `scale`. Sizes are built in directly
// rather than through setLocalScaling, which capsules do not take non-uniformly.
std::unique_ptr<btCollisionShape> BuildShape(const ColliderShape& shape, const Vector3& scale) {
    const Vector3 s = Abs(scale);
    switch (shape.kind) {
        case ColliderShape::Kind::Box:
            return std::make_unique<btBoxShape>(ToBt(Vector3::Scale(Abs(shape.size), s) * 0.5f));
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(std::fabs(shape.radius) * std::max({s.x, s.y, s.z}));
        case ColliderShape::Kind::Capsule: {
            const int axis = std::clamp(shape.direction, 0, 2);
            const float along = axis == 0 ? s.x : axis == 1 ? s.y : s.z;
            const float across = axis == 0   ? std::max(s.y, s.z)
                                 : axis == 1 ? std::max(s.x, s.z)
                                             : std::max(s.x, s.y);
            const float radius = std::fabs(shape.radius) * across;
            const float cylinder = std::max(0.0f, std::fabs(shape.height) * along - 2 * radius);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(radius, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
            return std::make_unique<btCapsuleShape>(radius, cylinder);
        }
    }
    return nullptr;
}

}  // namespace

namespace physics_detail {

struct Pose {
    Vector3 position;
    Quaternion rotation;
    bool operator==(const Pose&) const = default;
};

// One collider as built into the simulation.
struct Part {
    Entry* entry = nullptr;
    Collider* collider = nullptr;
    bool controller = false;  // a CharacterController: upright, kinematic, on its own
    bool trigger = false;
    ColliderShape shape;  // as built, to notice edits
    std::unique_ptr<btCollisionShape> btShape;
    btTransform offset = btTransform::getIdentity();  // from the object's pose
    std::unique_ptr<btCollisionObject> object;        // for a part on its own; none inside a body
};

// Everything physical about one scene object: its registered colliders and body, and the
// Bullet objects built from them. Rebuilt whenever its make-up changes. What every sync reads
// of it comes first, on one cache line.
struct alignas(64) Entry {
    GameObject* object = nullptr;
    Rigidbody* body = nullptr;
    bool dirty = true;  // its make-up changed since it was built
    // As built.
    bool kinematic = false;
    int layer = 0;
    Vector3 scale;
    Pose pose;  // of the Transform when last pushed in or written out
    std::vector<std::unique_ptr<Part>> parts;
    std::vector<Collider*> children;  // the body's compound children, by child index
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::unique_ptr<btRigidBody> rigid;

    std::vector<Collider*> colliders;  // enabled, on an active object, in the order they came
};

}  // namespace physics_detail

using physics_detail::Entry;
using physics_detail::Part;
using physics_detail::Pose;

namespace {

Pose PoseOf(const Transform& t) { return {t.position(), t.rotation()}; }
btTransform ToBt(const Pose& pose) { return btTransform(ToBt(pose.rotation), ToBt(pose.position)); }

// Bullet's contact and algorithm pools, made and threaded whole at start. Its default of 4096
// each is megabytes touched before the first frame; a shop has far fewer touching pairs, and
// a full pool falls back to the heap.
btDefaultCollisionConstructionInfo PoolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 1024;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 1024;
    return info;
}

// Bullet keeps a pair of colliders whose boxes overlap only when one of them is a body the
// step moves: the step's contacts are there to push such bodies, and nothing else reads them.
// Colliders that stand still or are moved by the game (walls, walkers, the player's capsule)
// are therefore never paired with each other, however crowded, and are neither stored nor
// visited as pairs at every step. Layers that do not touch are never paired either.
class BodyPairsOnly final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
            (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0)
            return false;
        return !static_cast<const btCollisionObject*>(a->m_clientObject)->isStaticOrKinematicObject() ||
               !static_cast<const btCollisionObject*>(b->m_clientObject)->isStaticOrKinematicObject();
    }
};

}  // namespace

struct PhysicsWorld::State {
    btDefaultCollisionConfiguration configuration{PoolSizes()};
    BodyPairsOnly pairFilter;  // before the broadphase, which holds on to it
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};

    // Creation order, so that the simulation adds objects in the same order on every run.
    std::vector<std::unique_ptr<Entry>> entries;
    std::unordered_map<const GameObject*, Entry*> byObject;

    State() {
        dynamics.setGravity(btVector3(0, PhysicsWorld::kGravity, 0));
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&pairFilter);
    }
    ~State() {
        for (auto& entry : entries) RemoveBuilt(*entry);
    }
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // A collider on its own goes into the broadphase only, not into the world's list of
    // collision objects: each step walks that list to box, group and look for kinematic bodies,
    // writing to every object listed, while a lone collider is neither moved nor grouped by the
    // step. Rays, sweeps, contact tests and its pairs with bodies all find it through the
    // broadphase. The list holds the bodies alone.
    void AddLone(btCollisionObject& object, int group, int mask) {
        btVector3 low, high;
        btCollisionShape& shape = *object.getCollisionShape();
        shape.getAabb(object.getWorldTransform(), low, high);
        object.setBroadphaseHandle(
            broadphase.createProxy(low, high, shape.getShapeType(), &object, group, mask, &dispatcher));
    }
    void RemoveLone(btCollisionObject& object) {
        btBroadphaseProxy* proxy = object.getBroadphaseHandle();
        if (!proxy) return;
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
        broadphase.destroyProxy(proxy, &dispatcher);
        object.setBroadphaseHandle(nullptr);
    }

    void RemoveBuilt(Entry& entry) {
        if (entry.rigid) dynamics.removeRigidBody(entry.rigid.get());
        for (auto& part : entry.parts)
            if (part->object) RemoveLone(*part->object);
        entry.rigid.reset();
        entry.parts.clear();
        entry.children.clear();
        entry.compound.reset();
        entry.empty.reset();
    }
};

PhysicsWorld::PhysicsWorld(World& world) : world_(world), state_(std::make_unique<State>()) {
    collides_.fill(0xffffffffu);
    poller_ = world_.AddPoller(FramePhase::Physics, [this] { FixedUpdate(); });
}

PhysicsWorld::~PhysicsWorld() { world_.RemovePoller(poller_); }

PhysicsWorld& PhysicsWorld::Of(World& world) {
    if (PhysicsWorld* physics = world.GetService<PhysicsWorld>()) return *physics;
    return world.SetService(std::make_unique<PhysicsWorld>(world));
}

Entry* PhysicsWorld::FindEntry(const GameObject& object) const {
    auto it = state_->byObject.find(&object);
    return it == state_->byObject.end() ? nullptr : it->second;
}

Entry& PhysicsWorld::EntryOf(GameObject& object) {
    if (Entry* entry = FindEntry(object)) return *entry;
    auto owned = std::make_unique<Entry>();
    owned->object = &object;
    Entry& entry = *owned;
    state_->entries.push_back(std::move(owned));
    state_->byObject.emplace(&object, &entry);
    return entry;
}

void PhysicsWorld::RemoveEntry(Entry& entry) {
    // At once: the object may be deleted right after its last component leaves.
    state_->RemoveBuilt(entry);
    state_->byObject.erase(entry.object);
    std::erase_if(state_->entries, [&](const std::unique_ptr<Entry>& e) { return e.get() == &entry; });
}

void PhysicsWorld::Attach(Collider& collider) {
    Entry& entry = EntryOf(collider.gameObject());
    if (std::find(entry.colliders.begin(), entry.colliders.end(), &collider) == entry.colliders.end())
        entry.colliders.push_back(&collider);
    entry.dirty = true;
}

void PhysicsWorld::Detach(Collider& collider) {
    Entry* entry = FindEntry(collider.gameObject());
    if (!entry) return;
    std::erase(entry->colliders, &collider);
    entry->dirty = true;
    if (entry->colliders.empty() && !entry->body) RemoveEntry(*entry);
}

void PhysicsWorld::Attach(Rigidbody& body) {
    Entry& entry = EntryOf(body.gameObject());
    // A second Rigidbody on one object is no second body: the first one registered moves it.
    if (!entry.body) entry.body = &body;
    entry.dirty = true;
}

void PhysicsWorld::Detach(Rigidbody& body) {
    Entry* entry = FindEntry(body.gameObject());
    if (!entry || entry->body != &body) return;
    entry->body = nullptr;
    entry->dirty = true;
    if (entry->colliders.empty()) RemoveEntry(*entry);
}

void PhysicsWorld::BodyChanged(Rigidbody& body) {
    Entry* entry = FindEntry(body.gameObject());
    if (entry && entry->body == &body) entry->dirty = true;
}

void PhysicsWorld::VelocityChanged(Rigidbody& body) {
    Entry* entry = FindEntry(body.gameObject());
    // A dirty entry takes the stored velocities when it is rebuilt.
    if (!entry || entry->body != &body || entry->dirty || !entry->rigid || entry->kinematic) return;
    entry->rigid->setLinearVelocity(ToBt(body.velocity_));
    entry->rigid->setAngularVelocity(ToBt(body.angularVelocity_));
}

uint32_t PhysicsWorld::CollisionMask(int layer) const {
    return collides_[layer >= 0 && layer < 32 ? static_cast<size_t>(layer) : 0];
}

void PhysicsWorld::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) {
        Log::Error("Physics: IgnoreLayerCollision: layers are 0-31, not " + std::to_string(layer1) + " and " +
                   std::to_string(layer2));
        return;
    }
    auto set = [&](int a, int b) {
        uint32_t& row = collides_[static_cast<size_t>(a)];
        row = ignore ? row & ~LayerBit(b) : row | LayerBit(b);
    };
    set(layer1, layer2);
    set(layer2, layer1);
    // Pairs already found keep their old filter: every object goes back in with the new one.
    for (auto& entry : state_->entries) entry->dirty = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layer1, int layer2) const {
    if (layer1 < 0 || layer1 > 31 || layer2 < 0 || layer2 > 31) return false;
    return (collides_[static_cast<size_t>(layer1)] & LayerBit(layer2)) == 0;
}

bool PhysicsWorld::ShapeChanged(const Entry& entry) {
    for (const auto& part : entry.parts)
        if (part->shape != part->collider->Shape() ||
            part->trigger != (part->collider->isTrigger && !part->controller))
            return true;
    return false;
}

void PhysicsWorld::PlaceInBroadphase(btCollisionObject& object) {
    // The box the broadphase keeps is the shape's, with Bullet's contact margin, widened across
    // (not up: a walker's feet stay off the floor) out to the next multiple of
    // kBroadphaseGrid. A collider moved a little every frame (a walker) keeps the same box for
    // many frames, so the broadphase tree is seldom changed and searched again for pairs. Each
    // change walks the tree from its root, node by node through memory, deeper the larger the
    // crowd; at half a metre a walker keeps its box for about a third of a second, while a
    // query near it meets at most a few more candidates. Rays and contacts test the exact shape
    // within the box.
    btVector3 low, high;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), low, high);
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    low -= margin;
    high += margin;
    for (int axis : {0, 2}) {
        low[axis] = std::floor(low[axis] / kBroadphaseGrid) * kBroadphaseGrid;
        high[axis] = std::ceil(high[axis] / kBroadphaseGrid) * kBroadphaseGrid;
    }
    // A collider on its own pairs with moving bodies only (BodyPairsOnly). Bullet would search
    // its whole tree for neighbours each time the collider's leaf moves, a search that deepens
    // with the crowd and whose finds are all turned away; the collider looks at the moving
    // bodies alone instead, by the same test of leaf against leaf.
    auto* proxy = static_cast<btDbvtProxy*>(object.getBroadphaseHandle());
    btDbvtBroadphase& broadphase = state_->broadphase;
    const btDbvtNode* leaf = proxy->leaf;
    const btDbvtVolume was = leaf->volume;
    broadphase.m_deferedcollide = true;
    broadphase.setAabb(proxy, low, high, &state_->dispatcher);
    broadphase.m_deferedcollide = false;
    if (proxy->leaf == leaf && !NotEqual(was, proxy->leaf->volume)) return;  // the tree kept its leaf
    const btAlignedObjectArray<btRigidBody*>& bodies = state_->dynamics.getNonStaticRigidBodies();
    for (int i = 0; i < bodies.size(); ++i) {
        const btRigidBody& body = *bodies[i];
        auto* other = static_cast<btDbvtProxy*>(bodies[i]->getBroadphaseHandle());
        if (body.isStaticOrKinematicObject() || !other) continue;
        if (Intersect(proxy->leaf->volume, other->leaf->volume))
            broadphase.getOverlappingPairCache()->addOverlappingPair(proxy, other);
    }
}

void PhysicsWorld::PlaceParts(Entry& entry) {
    for (auto& part : entry.parts) {
        if (!part->object) continue;
        // A character controller stands upright at its own centre whatever the object's rotation.
        const btTransform where =
            part->controller
                ? btTransform(
                      btQuaternion::getIdentity(),
                      ToBt(static_cast<const CharacterController*>(part->collider)->WorldCapsule().centre))
                : ToBt(entry.pose) * part->offset;
        part->object->setWorldTransform(where);
        if (part->object->getBroadphaseHandle()) PlaceInBroadphase(*part->object);
    }
}

void PhysicsWorld::Rebuild(Entry& entry) {
    btDiscreteDynamicsWorld& dynamics = state_->dynamics;
    state_->RemoveBuilt(entry);
    const Transform& t = entry.object->transform();
    entry.dirty = false;
    entry.layer = entry.object->layer;
    entry.scale = t.lossyScale();
    entry.pose = PoseOf(t);
    entry.kinematic = entry.body && entry.body->isKinematic();
    const int group = FilterBits(LayerBit(entry.layer));
    const int mask = FilterBits(CollisionMask(entry.layer));

    for (Collider* collider : entry.colliders) {
        auto owned = std::make_unique<Part>();
        Part& part = *owned;
        part.entry = &entry;
        part.collider = collider;
        part.controller = collider->IsController();
        part.trigger = collider->isTrigger && !part.controller;
        part.shape = collider->Shape();
        part.btShape = BuildShape(part.shape, entry.scale);
        part.offset =
            btTransform(btQuaternion::getIdentity(), ToBt(Vector3::Scale(entry.scale, part.shape.center)));
        if (entry.body && !part.trigger && !part.controller) {
            if (!entry.compound) entry.compound = std::make_unique<btCompoundShape>();
            entry.compound->addChildShape(part.offset, part.btShape.get());
            entry.children.push_back(collider);
        } else {
            // Static geometry, a trigger (one that rides on a body follows it after each
            // step) or a character controller.
            part.object = std::make_unique<btCollisionObject>();
            part.object->setCollisionShape(part.btShape.get());
            int flags = part.controller ? btCollisionObject::CF_KINEMATIC_OBJECT
                                        : btCollisionObject::CF_STATIC_OBJECT;
            if (part.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            part.object->setCollisionFlags(flags);
            part.object->setUserPointer(&part);
            part.object->setUserIndex(kPartObject);
        }
        entry.parts.push_back(std::move(owned));
    }
    PlaceParts(entry);
    for (auto& part : entry.parts)
        if (part->object) state_->AddLone(*part->object, group, mask);

    Rigidbody* body = entry.body;
    if (!body) return;
    btCollisionShape* shape = entry.compound.get();
    if (!shape) {
        entry.empty = std::make_unique<btEmptyShape>();
        shape = entry.empty.get();
    }
    const float mass = entry.kinematic ? 0.0f : body->mass();
    btVector3 inertia(0, 0, 0);
    if (!entry.kinematic) {
        if (entry.compound)
            entry.compound->calculateLocalInertia(mass, inertia);
        else
            inertia = btVector3(mass, mass, mass);  // a body without colliders only falls
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = ToBt(entry.pose);
    entry.rigid = std::make_unique<btRigidBody>(info);
    btRigidBody& rigid = *entry.rigid;
    if (entry.kinematic)
        rigid.setCollisionFlags((rigid.getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT) |
                                btCollisionObject::CF_KINEMATIC_OBJECT);
    // Bodies never sleep: the shop holds a handful, and a sleeping body would not notice that
    // the collider under it was switched off or moved away.
    rigid.setActivationState(DISABLE_DEACTIVATION);
    rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rigid.setUserPointer(&entry);
    rigid.setUserIndex(kBodyObject);
    dynamics.addRigidBody(&rigid, group, mask);
    rigid.setGravity(btVector3(0, body->useGravity() ? kGravity : 0.0f, 0));
    if (!entry.kinematic) {
        rigid.setLinearVelocity(ToBt(body->velocity_));
        rigid.setAngularVelocity(ToBt(body->angularVelocity_));
    }
}

void PhysicsWorld::SyncTransforms() {
    // Every entry leads through its object, transform, colliders and Bullet objects, each
    // somewhere else on the heap: ask for them a few entries ahead, one link per stage, so
    // that a large crowd waits on memory once rather than at every link.
    const std::vector<std::unique_ptr<Entry>>& entries = state_->entries;
    const size_t count = entries.size();
    for (size_t i = 0; i < count; ++i) {
        if (i + 8 < count) __builtin_prefetch(entries[i + 8].get());
        if (i + 4 < count) {
            const Entry& ahead = *entries[i + 4];
            __builtin_prefetch(ahead.object);
            if (!ahead.parts.empty()) __builtin_prefetch(ahead.parts.front().get());
        }
        if (i + 2 < count) {
            const Entry& ahead = *entries[i + 2];
            __builtin_prefetch(&ahead.object->transform());
            if (!ahead.parts.empty()) {
                const Part& part = *ahead.parts.front();
                __builtin_prefetch(part.collider);
                __builtin_prefetch(part.object.get());
            }
        }
        Entry& entry = *entries[i];
        const GameObject& go = *entry.object;
        const Transform& t = go.transform();
        // A dirty entry's parts may name colliders that are gone: test it before reading them.
        if (entry.dirty || go.layer != entry.layer || t.lossyScale() != entry.scale ||
            (entry.body && entry.body->isKinematic() != entry.kinematic) || ShapeChanged(entry)) {
            Rebuild(entry);
            continue;
        }
        const Pose pose = PoseOf(t);
        if (pose == entry.pose) continue;
        // Moved by the game since the last sync: put everything of the object there.
        entry.pose = pose;
        if (entry.rigid) {
            entry.rigid->setWorldTransform(ToBt(pose));
            // A kinematic body keeps its interpolation pose, from which the step derives the
            // velocity it pushes with; a dynamic one is simply put there, velocity kept.
            if (!entry.kinematic) entry.rigid->setInterpolationWorldTransform(ToBt(pose));
            state_->dynamics.updateSingleAabb(entry.rigid.get());
        }
        PlaceParts(entry);
    }
}

void PhysicsWorld::FixedUpdate() {
    const float delta = world_.time().deltaTime;
    if (delta <= 0) return;
    accumulator_ += delta;
    // Frames of 1/60 s add up to steps of 1/50 s with float rounding left over: a step that is
    // due within a microsecond runs now rather than a frame late.
    constexpr double kSlack = 1e-6;
    if (accumulator_ + kSlack < kFixedDeltaTime) return;
    SyncTransforms();
    for (auto& entry : state_->entries) {
        if (!entry->rigid || entry->kinematic) continue;
        Rigidbody& body = *entry->body;
        // Bullet clears forces after every step, so a force acts during the next step only.
        if (body.pendingForce_ != Vector3::zero()) entry->rigid->applyCentralForce(ToBt(body.pendingForce_));
        body.pendingForce_ = Vector3::zero();
    }
    while (accumulator_ + kSlack >= kFixedDeltaTime) {
        accumulator_ = std::max(0.0, accumulator_ - kFixedDeltaTime);
        state_->dynamics.stepSimulation(kFixedDeltaTime, 0);
    }
    for (auto& owned : state_->entries) {
        Entry& entry = *owned;
        if (!entry.rigid || entry.kinematic) continue;
        const btTransform& tr = entry.rigid->getWorldTransform();
        Transform& t = entry.object->transform();
        t.setPosition(FromBt(tr.getOrigin()));
        t.setRotation(FromBt(tr.getRotation()).normalized());
        // Read back rather than keep what was written: through a parent the two differ by
        // rounding, which would look like a teleport at the next sync.
        entry.pose = PoseOf(t);
        entry.body->velocity_ = FromBt(entry.rigid->getLinearVelocity());
        entry.body->angularVelocity_ = FromBt(entry.rigid->getAngularVelocity());
        PlaceParts(entry);
    }
}

namespace {

// What a collision object stands for.
struct Owner {
    const Entry* entry = nullptr;
    const Part* part = nullptr;  // none for a body
};

Owner OwnerOf(const btCollisionObject& object) {
    if (object.getUserIndex() == kPartObject) {
        const auto* part = static_cast<const Part*>(object.getUserPointer());
        return {part->entry, part};
    }
    return {static_cast<const Entry*>(object.getUserPointer()), nullptr};
}

class NearestRay final : public btCollisionWorld::RayResultCallback {
public:
    NearestRay(uint32_t layerMask, bool hitTriggers, const btCollisionObject* ignore = nullptr)
        : layerMask_(layerMask), hitTriggers_(hitTriggers), ignore_(ignore) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object == ignore_) return false;
        const Owner owner = OwnerOf(*object);
        if ((layerMask_ & LayerBit(owner.entry->layer)) == 0) return false;
        return hitTriggers_ || !owner.part || !owner.part->trigger;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        if (result.m_hitFraction > m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        // Inside a compound the child's index comes as the triangle index.
        child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return m_closestHitFraction;
    }

    btVector3 normal{0, 0, 0};
    int child = -1;

private:
    uint32_t layerMask_;
    bool hitTriggers_;
    const btCollisionObject* ignore_;
};

}  // namespace

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                           float maxDistance, int layerMask, QueryTriggerInteraction triggers) {
    const Vector3 dir = direction.normalized();
    if (dir == Vector3::zero() || !(maxDistance > 0)) return false;
    const float length = std::min(maxDistance, Physics::kMaxRayLength);
    SyncTransforms();
    const bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal
                                 ? queriesHitTriggers
                                 : triggers == QueryTriggerInteraction::Collide;
    NearestRay ray(static_cast<uint32_t>(layerMask), hitTriggers);
    state_->dynamics.rayTest(ToBt(origin), ToBt(origin + dir * length), ray);
    if (!ray.hasHit()) return false;

    const Owner owner = OwnerOf(*ray.m_collisionObject);
    Collider* collider = nullptr;
    if (owner.part)
        collider = owner.part->collider;
    else if (ray.child >= 0 && static_cast<size_t>(ray.child) < owner.entry->children.size())
        collider = owner.entry->children[static_cast<size_t>(ray.child)];
    if (!collider) return false;  // a body without colliders has no surface to hit
    hit.distance = ray.m_closestHitFraction * length;
    hit.point = origin + dir * hit.distance;
    hit.normal = FromBt(ray.normal.safeNormalize());
    hit.collider = collider;
    return true;
}

namespace {

// Whether the collider of `proxy` stops a character controller: solid, and neither the
// controller's own collider nor the probe standing in for it.
bool Blocks(const btBroadphaseProxy& proxy, const btCollisionObject* self, const btCollisionObject* probe) {
    const auto* other = static_cast<const btCollisionObject*>(proxy.m_clientObject);
    return other != self && other != probe &&
           (other->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) == 0;
}

class NearestSweep final : public btCollisionWorld::ClosestConvexResultCallback {
public:
    NearestSweep(const btVector3& from, const btVector3& to, const btCollisionObject* self)
        : ClosestConvexResultCallback(from, to), self_(self) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ClosestConvexResultCallback::needsCollision(proxy) && Blocks(*proxy, self_, nullptr);
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
        const btVector3 n = normalInWorldSpace ? result.m_hitNormalLocal
                                               : result.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                     result.m_hitNormalLocal;
        // A surface the motion leaves or grazes does not stop it: the capsule may start in touch.
        if (n.dot(m_convexToWorld - m_convexFromWorld) >= 0) return m_closestHitFraction;
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }

private:
    const btCollisionObject* self_;
};

class DeepestContact final : public btCollisionWorld::ContactResultCallback {
public:
    DeepestContact(const btCollisionObject* self, const btCollisionObject* probe)
        : self_(self), probe_(probe) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return ContactResultCallback::needsCollision(proxy) && Blocks(*proxy, self_, probe_);
    }

    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrap0, int /*part0*/,
                             int /*index0*/, const btCollisionObjectWrapper* /*wrap1*/, int /*part1*/,
                             int /*index1*/) override {
        const float distance = point.getDistance();
        if (distance >= deepest) return 0;
        deepest = distance;
        // The normal points from object B to object A: along it A leaves B.
        const btVector3 out =
            wrap0->getCollisionObject() == probe_ ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        push = out * -distance;
        return 0;
    }

    float deepest = 0;
    btVector3 push{0, 0, 0};

private:
    const btCollisionObject* self_;
    const btCollisionObject* probe_;
};

const btCollisionObject* OwnObject(const Entry* entry, const Collider& self) {
    if (!entry) return nullptr;
    for (const auto& part : entry->parts)
        if (part->collider == &self) return part->object.get();
    return nullptr;
}

}  // namespace

PhysicsWorld::CapsuleSweep PhysicsWorld::SweepCapsule(const CharacterController& self, const Vector3& centre,
                                                      float radius, float cylinder, const Vector3& direction,
                                                      float distance) {
    CapsuleSweep out;
    if (!(distance > 0)) return out;
    btCapsuleShape shape(radius, cylinder);
    const btTransform from(btQuaternion::getIdentity(), ToBt(centre));
    const btTransform to(btQuaternion::getIdentity(), ToBt(centre + direction * distance));
    NearestSweep sweep(from.getOrigin(), to.getOrigin(), OwnObject(FindEntry(self.gameObject()), self));
    const int layer = self.gameObject().layer;
    sweep.m_collisionFilterGroup = FilterBits(LayerBit(layer));
    sweep.m_collisionFilterMask = FilterBits(CollisionMask(layer));
    state_->dynamics.convexSweepTest(&shape, from, to, sweep);
    if (!sweep.hasHit()) return out;
    out.hit = true;
    out.distance = sweep.m_closestHitFraction * distance;
    out.normal = FromBt(sweep.m_hitNormalWorld.safeNormalize());
    out.point = FromBt(sweep.m_hitPointWorld);
    return out;
}

Vector3 PhysicsWorld::SurfaceNormal(const CharacterController& self, const Vector3& point,
                                    const Vector3& contactNormal) {
    // Inward is against the contact normal's level part; a slope rises there by less than the
    // ray starts above it for any slope a controller could stand on.
    const Vector3 inward = -Vector3{contactNormal.x, 0, contactNormal.z}.normalized();
    const Vector3 from = point + inward * 0.01f + Vector3{0, 0.02f, 0};
    const Vector3 to = from - Vector3{0, 0.05f, 0};
    NearestRay ray(CollisionMask(self.gameObject().layer), false,
                   OwnObject(FindEntry(self.gameObject()), self));
    state_->dynamics.rayTest(ToBt(from), ToBt(to), ray);
    if (!ray.hasHit()) return contactNormal;
    return FromBt(ray.normal.safeNormalize());
}

Vector3 PhysicsWorld::CapsulePenetration(const CharacterController& self, const Vector3& centre, float radius,
                                         float cylinder) {
    btCapsuleShape shape(radius, cylinder);
    btCollisionObject probe;
    probe.setCollisionShape(&shape);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
    DeepestContact contacts(OwnObject(FindEntry(self.gameObject()), self), &probe);
    const int layer = self.gameObject().layer;
    contacts.m_collisionFilterGroup = FilterBits(LayerBit(layer));
    contacts.m_collisionFilterMask = FilterBits(CollisionMask(layer));
    state_->dynamics.contactTest(&probe, contacts);
    return FromBt(contacts.push);
}

}  // namespace engine
