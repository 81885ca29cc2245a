#pragma once
// First-person look: turns the view by the drag measured on the touch look area when the
// player controller asks, and every frame eases the virtual camera's field of view toward
// the zoom value while the zoom action is held and back when it is released.
#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/Transform.hpp"
#include "engine/math/Vector2.hpp"

namespace engine {
class VirtualCamera;
}
class PlayerInput;

class PlayerLook : public engine::Component {
public:
    float mouseSensitivity = 0;   // degrees per pixel of drag, 0 to 100 (set by the scene)
    float movementThreshold = 1;  // a drag of this many pixels or fewer turns nothing
    engine::Ref<engine::Transform> playerCamera;
    engine::Ref<engine::Transform> orientation;
    engine::Vector2 touchDist;    // this frame's drag, written by the touch look area
    engine::Ref<engine::VirtualCamera> virtualCamera;
    float zoomFov = 30;
    float zoomSpeed = 8;

    void Awake() override;
    void Update() override;

    // One look step.
    void LookAround();
    // Overwritten by the next zoom step from the zoom action.
    void ZoomIn(bool value) { isZooming = value; }

    float pitch() const { return rotationX; }
    float yaw() const { return rotationY; }
    void SetAngles(float pitchDegrees, float yawDegrees) {
        rotationX = pitchDegrees;
        rotationY = yawDegrees;
    }

private:
    void HandleZoom();

    engine::Ref<PlayerInput> input;
    float rotationX = 0;
    float rotationY = 0;
    float defaultFov = 60;
    bool isZooming = false;
};

// An empty component of the player that the look looks up.
class PlayerInput : public engine::Component {};
