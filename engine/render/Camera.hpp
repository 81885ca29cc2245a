#pragma once
// The eye the scene is drawn from: its object's position and rotation, a vertical field of
// view in degrees, near and far clip distances in units, and the colour the frame is
// cleared to.
#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"

namespace engine {

class World;

class Camera final : public Component {
public:
    Camera() { SkipFrameCallbacks(); }
    float fieldOfView = 60;
    float nearClipPlane = 0.05f;
    float farClipPlane = 100;
    Color backgroundColor{0.12f, 0.12f, 0.14f, 1};

    // The camera that draws the current world: the first active, enabled camera on an
    // object tagged "MainCamera", else the first active, enabled camera; null when none.
    static Camera* main();

    void OnEnable() override;
    void OnDisable() override;
    static Camera* MainOf(const World& world);
};

}  // namespace engine
