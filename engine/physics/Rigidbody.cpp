/*
 * Holds a body's settings and velocities and tells the world's physics service when they change.
 * Mass, kinematic and gravity changes ask for a rebuild; velocity changes only hand over the
 * stored velocities. OnEnable installs the service through Of when there is none, while the other
 * methods look it up and skip the call without it.
 */
#include "engine/physics/Rigidbody.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

void Rigidbody::OnEnable() { PhysicsWorld::Of(world()).Attach(*this); }

void Rigidbody::OnDisable() {
    if (PhysicsWorld* physics = world().GetService<PhysicsWorld>()) physics->Detach(*this);
}

void Rigidbody::setMass(float mass) {
    mass = std::max(mass, 1e-7f);
    if (mass == mass_) return;
    mass_ = mass;
    Changed();
}

void Rigidbody::setIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    velocity_ = Vector3::zero();
    angularVelocity_ = Vector3::zero();
    // Forces queued before the switch must not act on a step after it.
    pendingForce_ = Vector3::zero();
    Changed();
}

void Rigidbody::setUseGravity(bool use) {
    if (use == useGravity_) return;
    useGravity_ = use;
    Changed();
}

void Rigidbody::setVelocity(const Vector3& velocity) {
    velocity_ = velocity;
    VelocityChanged();
}

void Rigidbody::setAngularVelocity(const Vector3& angularVelocity) {
    angularVelocity_ = angularVelocity;
    VelocityChanged();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (isKinematic_) return;
    switch (mode) {
        case ForceMode::Force: pendingForce_ += force; return;
        // An impulse of 10 on mass 2 adds 5 m/s. setMass raises 0 to 1e-7, so this never divides
        // by zero.
        case ForceMode::Impulse: velocity_ += force / mass_; break;
        case ForceMode::VelocityChange: velocity_ += force; break;
    }
    VelocityChanged();
}

void Rigidbody::Changed() {
    if (PhysicsWorld* physics = world().GetService<PhysicsWorld>()) physics->BodyChanged(*this);
}

void Rigidbody::VelocityChanged() {
    if (PhysicsWorld* physics = world().GetService<PhysicsWorld>()) physics->VelocityChanged(*this);
}

}  // namespace engine
