#pragma once
// CharacterController: an upright capsule that walks. Move sweeps it through the scene and
// slides it along what it meets; it is a kinematic collider to everything else (rays hit it,
// dynamic bodies bounce off it, it is never pushed). The capsule stays upright whatever the
// object's rotation and keeps `skinWidth` of air between itself and what it touches.
//
// One Move runs three passes: up (the upward part of the motion, plus `stepOffset` when the
// controller stood on the ground and moves sideways), sideways (sliding along walls and up
// walkable slopes), and down (the downward part, minus the step climbed). Ground is a surface
// no steeper than `slopeLimit`; a slope steeper than that stops sideways motion like a wall.
#include "engine/math/Vector3.hpp"
#include "engine/physics/Collider.hpp"

namespace engine {

class PhysicsWorld;

class CharacterController final : public Collider {
public:
    float radius = 0.5f;       // scaled by the larger of the x and z world scale
    float height = 2.0f;       // end to end, scaled by the y world scale
    Vector3 center;            // local offset of the capsule's middle from the object's origin
    float stepOffset = 0.3f;   // the highest ledge it walks up onto, metres
    float slopeLimit = 45.0f;  // degrees from level: the steepest ground it stands and walks on
    float skinWidth = 0.08f;   // gap kept to every surface, metres

    // Moves by `motion` (metres, world space) as far as the scene lets it. Does nothing while
    // the controller is disabled or its object inactive.
    void Move(const Vector3& motion);
    // True when the last Move ended with its downward pass stopped by ground. A sideways move
    // of a grounded controller counts: the step it rose by is taken back down onto the ground.
    bool isGrounded() const { return isGrounded_; }
    // Displacement of the last Move divided by that frame's scaled delta (zero at time scale 0).
    Vector3 velocity() const { return velocity_; }

private:
    friend class PhysicsWorld;
    struct Capsule {
        Vector3 centre;  // world position of the capsule's middle
        float radius;
        float cylinder;  // length of the straight part between the caps
    };
    enum class Pass { Up, Side, Down };

    ColliderShape Shape() const override;
    bool IsController() const override { return true; }
    // The capsule where the object's pose puts it, under its world scale.
    Capsule WorldCapsule() const;
    // Smallest y of a surface normal that counts as ground under the slope limit.
    float GroundNormalY() const;
    // The three passes of one Move, from `capsule`; true when the down pass ended on ground.
    bool RunPasses(PhysicsWorld& physics, Capsule& capsule, const Vector3& motion, bool stepUp) const;
    // Sweeps `capsule` along `motion`, sliding along what it meets. Contacts above the height
    // `stepTop` are out of a step's reach: in the side pass they are walls whatever way they
    // face, and in the down pass the edge of such a ledge is no ground to perch on.
    // Returns true when a down pass is stopped by ground (a surface within the slope limit).
    bool Slide(PhysicsWorld& physics, Capsule& capsule, const Vector3& motion, Pass pass,
               float stepTop = 0) const;

    bool isGrounded_ = false;
    Vector3 velocity_;
};

}  // namespace engine
