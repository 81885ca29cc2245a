/*
 * Keeps a value and a handle size, both from 0 to 1, and shows them through the handle's vertical
 * anchors. Pointer positions become fractions along the track, and OnDrag inverts the formula in
 * Place to get a value from them. OnPointerDown sets the grab offset that later drags subtract.
 */
#include "engine/ui/Scrollbar.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {

void Scrollbar::SetValue(float value) {
    const float before = value_;
    SetValueWithoutNotify(value);
    // Compared after clamping, so pushing past an end tells listeners nothing.
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Scrollbar::SetValueWithoutNotify(float value) {
    value_ = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 0.0f;
    Place();
}

void Scrollbar::SetSize(float size) {
    size_ = std::isfinite(size) ? std::clamp(size, 0.0f, 1.0f) : 1.0f;
    Place();
}

void Scrollbar::Place() const {
    RectTransform* handle = handleRect.get();
    if (!handle) return;
    // The handle's bottom runs from 0 (value 0) to 1 - size (value 1).
    const float bottom = (1 - size_) * value_;
    // Size 0.25 at value 0.5 spans 0.375 to 0.625 of the parent.
    handle->anchorMin.y = bottom;
    handle->anchorMax.y = bottom + size_;
}

bool Scrollbar::TrackFraction(const Vector2& screen, float& fraction) const {
    const GameObject* track = &gameObject();
    // The handle's anchors are fractions of its parent, so that is the rectangle to measure
    // against.
    if (RectTransform* handle = handleRect.get(); handle && handle->transform().parent())
        track = &handle->transform().parent()->gameObject();
    std::array<Vector2, 4> c;
    if (!Canvas::GetScreenCorners(*track, EventSystem::Of(world()).screenSize(), c)) return false;
    const Vector2 up = c[1] - c[0];
    const float length2 = up.x * up.x + up.y * up.y;
    if (length2 <= 0) return false;
    const Vector2 d = screen - c[0];
    // Gives 0 at the first corner and 1 at the second; positions beyond them fall outside that
    // range.
    fraction = (d.x * up.x + d.y * up.y) / length2;
    return true;
}

void Scrollbar::OnPointerDown(const PointerEventData& eventData) {
    grabOffset_ = 0;
    float at = 0;
    if (!interactable || !isActiveAndEnabled() || !TrackFraction(eventData.position, at)) return;
    const float bottom = (1 - size_) * value_, centre = bottom + size_ * 0.5f;
    if (at >= bottom && at <= bottom + size_) {
        grabOffset_ = at - centre;  // taken by the handle: no jump
        return;
    }
    // With a grab offset of 0, the handle's centre goes to the pressed point, as far as the ends
    // allow.
    OnDrag(eventData);
}

void Scrollbar::OnDrag(const PointerEventData& eventData) {
    float at = 0;
    if (!interactable || !isActiveAndEnabled() || !TrackFraction(eventData.position, at)) return;
    // Also keeps the division below from dividing by zero.
    if (size_ >= 1) return;  // everything is in view: nothing to scroll
    SetValue((at - grabOffset_ - size_ * 0.5f) / (1 - size_));
}

}  // namespace engine
