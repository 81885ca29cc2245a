#pragma once
// A camera placement the game animates without touching the real camera. At every draw the
// first active, enabled VirtualCamera drives the main camera: the camera takes the virtual
// camera's field of view and its world position and rotation. Put it on the camera's own
// object, or on an object the camera does not carry (a virtual camera below the camera would
// be moved by the camera it moves).
#include "engine/core/Component.hpp"

namespace engine {

class VirtualCamera final : public Component {
public:
    VirtualCamera() { SkipFrameCallbacks(); }
    float fieldOfView = 60;  // vertical, degrees; eased by the game for the zoom
};

}  // namespace engine
