#pragma once
// Rigidbody: makes its object move under physics. Its shape is the solid colliders on its own
// object (a body without any still falls, touching nothing). A dynamic body is moved by the
// simulation, which writes its pose to the Transform after each step; setting the Transform
// teleports it and keeps its velocity. A kinematic body follows its Transform, pushes dynamic
// bodies and is pushed by nothing.
//
// Units: kilograms, metres, seconds; angular velocity in radians per second.
#include "engine/core/Component.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {

enum class ForceMode {
    Force,           // newtons, applied during the next simulation step only
    Impulse,         // newton-seconds: the velocity changes at once by impulse / mass
    VelocityChange,  // metres per second added at once, whatever the mass
};

class Rigidbody final : public Component {
public:
    Rigidbody() { SkipFrameCallbacks(); }
    void OnEnable() override;
    void OnDisable() override;

    float mass() const { return mass_; }
    // Values below 1e-7 kg are raised to it: a body always has some mass.
    void setMass(float mass);
    bool isKinematic() const { return isKinematic_; }
    // Switching either way stops the body: a body let go starts at rest, then forces act.
    void setIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool use);

    // As of the last simulation step, or as last set.
    Vector3 velocity() const { return velocity_; }
    void setVelocity(const Vector3& velocity);
    Vector3 angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(const Vector3& angularVelocity);

    // Pushes the body through its centre. Ignored while the body is kinematic.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);

private:
    friend class PhysicsWorld;
    // Tells the physics world that the body must be rebuilt (mass, kinematic, gravity).
    void Changed();
    // Hands the stored velocities to the simulation.
    void VelocityChanged();

    float mass_ = 1.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    Vector3 velocity_;
    Vector3 angularVelocity_;
    Vector3 pendingForce_;  // newtons for the next step
};

}  // namespace engine
