#pragma once
// Base of drawn UI elements: a colour and whether the element catches pointer input.
#include "engine/core/Component.hpp"
#include "engine/math/Color.hpp"

namespace engine {

class Graphic : public Component {
public:
    Graphic() { SkipFrameCallbacks(); }
    Color color = Color::white();
    // When false, pointer presses pass through to whatever lies behind.
    bool raycastTarget = true;
};

}  // namespace engine
