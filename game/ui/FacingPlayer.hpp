#pragma once
// Holds its object's world rotation, after every update of the frame, turned away from a
// horizontal direction. Nothing gives that direction a value, so the object is held at no
// rotation at all in world space, whatever its parent or an animation did.
#include "engine/core/Component.hpp"
#include "engine/math/Vector3.hpp"

class FacingPlayer : public engine::Component {
public:
    void LateUpdate() override;

private:
    engine::Vector3 playerDirection;  // (0, 0, 0): the look rotation of nothing is no rotation
};
