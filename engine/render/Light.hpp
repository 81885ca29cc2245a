#pragma once
// The scene's light: a directional light shining along its object's forward axis, and the
// ambient colour that lights every surface from all sides. The first active, enabled Light
// is used; without one, surfaces get a plain grey ambient and no direct light.
#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"

namespace engine {

class Light final : public Component {
public:
    Light() { SkipFrameCallbacks(); }
    Color color = Color::white();
    float intensity = 1;
    Color ambientColor{0.35f, 0.35f, 0.38f, 1};
};

}  // namespace engine
