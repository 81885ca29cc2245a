#pragma once
// Walking and jumping on the character controller along the main camera's axes. One Move()
// is one frame's step; nothing in the game calls it, so the player stands still.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Vector3.hpp"

namespace engine {
class CharacterController;
}

class PlayerMovement : public engine::Component {
public:
    float moveSpeed = 5;
    float jumpHeight = 1.5f;
    float gravity = -9.81f;

    void Awake() override;
    void Move();

    const engine::Vector3& currentVelocity() const { return velocity; }

private:
    engine::Vector3 velocity;
    bool isGrounded = false;
    engine::Ref<engine::CharacterController> controller;
};
