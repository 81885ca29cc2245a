#include "engine/physics/CharacterController.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {
namespace {

constexpr int kMaxSlides = 4;         // surfaces one pass may slide along
constexpr int kMaxDepenetration = 4;  // rounds of pushing out of overlaps
constexpr float kMinMove = 1e-5f;     // shorter remainders are not swept
constexpr float kClearance = 1e-3f;   // beyond the surface a push-out leaves the capsule

}  // namespace

ColliderShape CharacterController::Shape() const {
    return {.kind = ColliderShape::Kind::Capsule,
            .center = center,
            .size = {},
            .radius = radius,
            .height = height,
            .direction = 1};
}

CharacterController::Capsule CharacterController::WorldCapsule() const {
    const Transform& t = transform();
    const Vector3 scale = t.lossyScale();
    const float r = std::fabs(radius) * std::max(std::fabs(scale.x), std::fabs(scale.z));
    const float h = std::max(std::fabs(height) * std::fabs(scale.y), 2 * r);
    return {t.position() + t.rotation() * Vector3::Scale(scale, center), r, h - 2 * r};
}

void CharacterController::Move(const Vector3& motion) {
    if (!isActiveAndEnabled()) return;
    PhysicsWorld& physics = PhysicsWorld::Of(world());
    physics.SyncTransforms();  // every sweep below sees the scene as the game has left it
    Transform& t = transform();
    const Vector3 start = t.position();
    Capsule capsule = WorldCapsule();
    const Vector3 offset = capsule.centre - start;

    // Out of anything the capsule was put into (placed in the floor, a box landed on it).
    for (int i = 0; i < kMaxDepenetration; ++i) {
        const Vector3 push =
            physics.CapsulePenetration(*this, capsule.centre, capsule.radius, capsule.cylinder);
        if (push == Vector3::zero()) break;
        capsule.centre += push + push.normalized() * kClearance;
    }

    const Vector3 side{motion.x, 0, motion.z};
    const bool stepUp = isGrounded_ && stepOffset > 0 && side.sqrMagnitude() > kMinMove * kMinMove;
    isGrounded_ = RunPasses(physics, capsule, motion, stepUp);
    t.setPosition(capsule.centre - offset);
    const float delta = world().time().deltaTime;
    velocity_ = delta > 0 ? (t.position() - start) / delta : Vector3::zero();
}

bool CharacterController::RunPasses(PhysicsWorld& physics, Capsule& capsule, const Vector3& motion,
                                    bool stepUp) const {
    // What lies no higher than a step above the feet may be walked onto: a ledge, or a walkable
    // slope, whose contact sits up to r (1 - cos limit) above the capsule's lowest point.
    const float feet = capsule.centre.y - capsule.cylinder / 2 - capsule.radius;
    const float stepTop =
        feet + std::max(std::max(stepOffset, 0.0f), capsule.radius * (1 - GroundNormalY())) + kMinMove;
    if (motion.y > 0) Slide(physics, capsule, {0, motion.y, 0}, Pass::Up);
    float climbed = 0;
    if (stepUp) {
        const float from = capsule.centre.y;
        Slide(physics, capsule, {0, stepOffset, 0}, Pass::Up);
        climbed = capsule.centre.y - from;
    }
    Slide(physics, capsule, {motion.x, 0, motion.z}, Pass::Side, stepTop);
    const float down = std::min(motion.y, 0.0f) - climbed;
    return down < 0 && Slide(physics, capsule, {0, down, 0}, Pass::Down, stepTop);
}

float CharacterController::GroundNormalY() const {
    const float limit = std::clamp(slopeLimit, 0.0f, 90.0f) * std::numbers::pi_v<float> / 180.0f;
    // A hair of tolerance so that a slope of exactly the limit still counts as ground.
    return std::cos(limit) - 1e-4f;
}

bool CharacterController::Slide(PhysicsWorld& physics, Capsule& capsule, const Vector3& motion, Pass pass,
                                float stepTop) const {
    const float groundY = GroundNormalY();
    const float skin = std::max(skinWidth, 0.0f);
    Vector3 remaining = motion;
    for (int i = 0; i < kMaxSlides; ++i) {
        const float length = remaining.magnitude();
        if (length < kMinMove) break;
        const Vector3 dir = remaining / length;
        const auto hit =
            physics.SweepCapsule(*this, capsule.centre, capsule.radius, capsule.cylinder, dir, length + skin);
        if (!hit.hit) {
            capsule.centre += remaining;
            break;
        }
        // Stop where the gap to the surface, measured along its normal, is the skin width.
        const float approach = std::max(-Vector3::Dot(dir, hit.normal), 1e-3f);
        const float travel = std::clamp(hit.distance - skin / approach, 0.0f, length);
        capsule.centre += dir * travel;
        Vector3 normal = hit.normal;
        bool ground = normal.y >= groundY;
        // Landing on an edge the contact normal leans out over it; what counts is the face stood on.
        if (pass == Pass::Down && !ground && normal.y > 0 && hit.point.y <= stepTop)
            ground = physics.SurfaceNormal(*this, hit.point, normal).y >= groundY;
        if (pass == Pass::Up) break;                    // a ceiling ends the rise
        if (pass == Pass::Down && ground) return true;  // standing: no sliding down a walkable slope
        if (pass == Pass::Side && normal.y > 0 && (!ground || hit.point.y > stepTop)) {
            // A slope too steep to climb, or a ledge too high, stops sideways motion like a wall:
            // the capsule's round bottom would otherwise ride up the edge of any ledge.
            normal = Vector3{normal.x, 0, normal.z}.normalized();
            if (normal == Vector3::zero()) break;
        }
        remaining = dir * (length - travel);
        remaining -= normal * Vector3::Dot(remaining, normal);
        if (Vector3::Dot(remaining, motion) <= 0) break;  // never turn back against the motion
    }
    return false;
}

}  // namespace engine
