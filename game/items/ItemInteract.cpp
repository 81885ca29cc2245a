/*
 * Awake looks up the body and collider once; SetupPhysics and Throw then work through those
 * references and skip a missing one.
 */
#include "game/items/ItemInteract.hpp"

#include "engine/core/GameObject.hpp"
#include "game/settings/SoundManager.hpp"
#include "game/ui/CanvasManager.hpp"

namespace {
constexpr float kThrowImpulse = 4;
}

void ItemInteract::Awake() {
    rb = GetComponent<engine::Rigidbody>();
    objectCollider = GetComponent<engine::Collider>();
    itemName = RemoveCloneSuffix(gameObject().name);
}

void ItemInteract::SetupPhysics(bool isTrue) {
    if (engine::Rigidbody* body = rb.get()) body->setIsKinematic(!isTrue);
    if (engine::Collider* collider = objectCollider.get()) collider->setEnabled(isTrue);
}

void ItemInteract::Interact() {
    if (SoundManager* sound = SoundManager::Instance.get()) sound->PlaySFX("Claim", false, 1);
    if (onClick.ListenerCount() > 0) onClick.Invoke();
}

// A kinematic body does not respond to forces, so SetupPhysics(true) has to come before this.
void ItemInteract::Throw(const engine::Vector3& throwDirection) {
    float length = throwDirection.magnitude();
    // Dividing by the length drops the direction's own magnitude: (0, 3, 4) has length 5 and
    // becomes (0, 2.4, 3.2), of length 4.
    engine::Vector3 impulse =
        length > 0.00001f ? throwDirection / length * kThrowImpulse : engine::Vector3::zero();
    if (engine::Rigidbody* body = rb.get()) body->AddForce(impulse, engine::ForceMode::Impulse);
}
