/*
 * Keeps pitch and yaw as plain angles and rebuilds the rotations from them, giving this object
 * both and the orientation transform the yaw alone.
 */
#include "game/player/PlayerLook.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/render/VirtualCamera.hpp"
#include "engine/time/Time.hpp"
#include "game/player/InputReader.hpp"

void PlayerLook::Awake() {
    input = GetComponent<PlayerInput>();
    // Zooming out returns to this captured value; without a camera the field's default stays.
    if (engine::VirtualCamera* camera = virtualCamera.get()) defaultFov = camera->fieldOfView;
}

void PlayerLook::Update() {
    InputReader* reader = InputReader::Instance.get();
    isZooming = reader && reader->IsZoomIn();
    HandleZoom();
}

void PlayerLook::HandleZoom() {
    engine::VirtualCamera* camera = virtualCamera.get();
    if (!camera) return;
    float target = isZooming ? zoomFov : defaultFov;
    // The clamp keeps a long frame from overshooting. At speed 8, a 0.1 s frame gives 0.8 and
    // takes 60 to 36 on the way to 30.
    float t = std::clamp(engine::Time::deltaTime() * zoomSpeed, 0.0f, 1.0f);
    camera->fieldOfView += (target - camera->fieldOfView) * t;
}

void PlayerLook::LookAround() {
    if (playerCamera && orientation) playerCamera->setPosition(orientation->position());
    if (touchDist.magnitude() <= movementThreshold) return;
    rotationX = std::clamp(rotationX - touchDist.y * mouseSensitivity, -65.0f, 60.0f);
    rotationY += touchDist.x * mouseSensitivity;
    transform().setRotation(engine::Quaternion::Euler(rotationX, rotationY, 0));
    if (orientation) orientation->setRotation(engine::Quaternion::Euler(0, rotationY, 0));
}
