#pragma once
// Soft darkening of the floor where something stands on it: a see-through dark patch just
// above the floor, darkest over the footprint and fading out over `margin` around it. It is
// the contact shadow of every quality level, including the one that draws no shadow map, and
// costs one small blended quad.
#include "engine/math/Vector2.hpp"

namespace engine {
class Transform;
class World;
}  // namespace engine

struct ContactShadowShape {
    engine::Vector2 footprint{0.5f, 0.5f};  // units along x and z
    float margin = 0.2f;                    // units the darkening fades out over, around the footprint
    bool round = false;                     // an ellipse in the footprint instead of a rectangle
    float strength = 0.35f;                 // opacity over the footprint, 0..1
    float yOffset = 0;                      // units from the parent's origin down to the floor (negative)
};

// Adds the patch under `parent`, centred below its origin on the floor.
void AddContactShadow(engine::World& world, engine::Transform& parent, const ContactShadowShape& shape);
