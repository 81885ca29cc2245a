#pragma once
// The scene's light: a directional light shining along its object's forward axis, and the
// ambient light that reaches every surface however it faces: `ambientColor` from above (the
// sky, a bright ceiling), `groundAmbientColor` from below (light bounced off the floor), mixed
// by how far a surface faces up or down. The first active, enabled Light is used, and it is
// the one that casts shadows at the quality levels that have them; without one, surfaces get
// a plain grey ambient and no direct light.
#include <optional>

#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"

namespace engine {

class Light final : public Component {
public:
    Light() { SkipFrameCallbacks(); }
    Color color = Color::white();
    float intensity = 1;
    Color ambientColor{0.35f, 0.35f, 0.38f, 1};
    // None: the same as `ambientColor`, one ambient from every side.
    std::optional<Color> groundAmbientColor;
};

}  // namespace engine
