/*
 * Applies a frame's motion as two moves, one from the stick input and one from a velocity that
 * carries over between frames.
 */
#include "game/player/PlayerMovement.hpp"

#include <cmath>

#include "engine/physics/Physics.hpp"
#include "engine/render/Camera.hpp"
#include "engine/time/Time.hpp"
#include "game/player/InputReader.hpp"

void PlayerMovement::Awake() { controller = GetComponent<engine::CharacterController>(); }

void PlayerMovement::Move() {
    engine::CharacterController* body = controller.get();
    engine::Camera* camera = engine::Camera::main();
    InputReader* reader = InputReader::Instance.get();
    if (!body || !camera || !reader) return;
    float dt = engine::Time::deltaTime();
    isGrounded = body->isGrounded();
    // A small downward speed holds the body against the ground and stops gravity from building up
    // while it stands.
    if (isGrounded && velocity.y < 0) velocity.y = -2;
    engine::Vector2 m = reader->Move();
    engine::Vector3 direction = camera->transform().right() * m.x + camera->transform().forward() * m.y;
    body->Move(direction * moveSpeed * dt);
    // Take-off speed from v² = 2gh, so gravity must be negative: 1.5 and -9.81 give about 5.4.
    if (reader->IsJumpPressed() && isGrounded) velocity.y = std::sqrt(jumpHeight * -2 * gravity);
    velocity.y += gravity * dt;
    body->Move(velocity * dt);
}
