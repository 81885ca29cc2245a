#pragma once
// The layout rectangle of a UI element: anchors and pivot as fractions of the parent
// rectangle, a size and an anchored position in canvas pixels. The element's scale is its
// Transform's local scale, so scale tweens act on UI and 3D objects alike.
#include "engine/core/Component.hpp"
#include "engine/math/Vector2.hpp"

namespace engine {

class RectTransform final : public Component {
public:
    RectTransform() { SkipFrameCallbacks(); }
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    // Size beyond what the anchors span (the whole size when both anchors coincide).
    Vector2 sizeDelta{100, 100};

    float width() const { return sizeDelta.x; }
    float height() const { return sizeDelta.y; }
    void SetWidth(float w) { sizeDelta.x = w; }
    void SetHeight(float h) { sizeDelta.y = h; }
    void SetSize(const Vector2& size) { sizeDelta = size; }
    // Stretches over the whole parent rectangle.
    void Stretch() {
        anchorMin = {0, 0};
        anchorMax = {1, 1};
        sizeDelta = {0, 0};
        anchoredPosition = {0, 0};
    }
};

}  // namespace engine
