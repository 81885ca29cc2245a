#pragma once
// Clips the elements below its object to its rectangle: the UI renderer draws nothing of them
// outside it, and the event system hits none of them outside it. The viewport of a scrolling
// list carries one. Rectangles are clipped as the screen sees them, so a mask under a
// rotation clips to its bounding box.
#include "engine/core/Component.hpp"

namespace engine {

class RectMask final : public Component {
public:
    RectMask() { SkipFrameCallbacks(); }
};

}  // namespace engine
