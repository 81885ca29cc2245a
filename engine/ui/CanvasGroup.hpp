#pragma once
// Multiplies the alpha of every UI element below it.
#include "engine/core/Component.hpp"

namespace engine {

class CanvasGroup final : public Component {
public:
    CanvasGroup() { SkipFrameCallbacks(); }
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

}  // namespace engine
