#pragma once
// A physical item of the shop: aimed at and named after its own scene object, with physics
// that can be switched off while held and on again when let go, and a fixed-strength throw.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vector3.hpp"
#include "engine/physics/Physics.hpp"
#include "game/player/IInteractable.hpp"

class ItemInteract : public engine::Component, public IInteractableItem {
public:
    // The label: the object's name at creation without any "(Clone)" and trimmed. Item-request
    // characters recognise a delivered item by it.
    std::string itemName;
    // Raised by Interact (listeners set by the scene).
    engine::Event<> onClick;

    // Fetches the body and collider of its own object and fixes the label.
    void Awake() override;

    std::string GetInteractName() final { return itemName; }
    // Physics on (body simulated, collider enabled) or off (body kinematic, collider disabled).
    void SetupPhysics(bool isTrue);
    // Plays "Claim", then raises onClick.
    void Interact() override;
    // An impulse of magnitude 4 along `throwDirection` (none for a direction of length
    // 0.00001 or less); the speed it gives depends on the body's mass.
    void Throw(const engine::Vector3& throwDirection);

private:
    engine::Ref<engine::Rigidbody> rb;
    engine::Ref<engine::Collider> objectCollider;
};
