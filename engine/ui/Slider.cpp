/*
 * Turns pointer positions and arrow keys into a value, and shows that value through the anchors of
 * the fill and the handle. Player input has to pass Usable, becomes a fraction or a step, and ends
 * in SetValue, which cleans it, stores it, places the graphics and only then calls the listeners.
 * OnPointerDown sets grabOffset_ for the OnDrag calls of the same gesture, so it has to run before
 * them.
 */
#include "engine/ui/Slider.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {
namespace {

bool Vertical(SliderDirection d) {
    return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom;
}
bool Reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

}  // namespace

// The limits may be given in either order, and a NaN or infinite value becomes the lower one.
// Whole numbers are clamped again after rounding: in 0.5..3.5 the value 3.5 rounds to 4 and comes
// back to 3.
float Slider::Clean(float value) const {
    const float low = std::min(minValue, maxValue), high = std::max(minValue, maxValue);
    value = std::clamp(std::isfinite(value) ? value : low, low, high);
    if (wholeNumbers) value = std::clamp(std::round(value), std::ceil(low), std::floor(high));
    return value;
}

void Slider::SetValue(float value) {
    const float cleaned = Clean(value);
    // Compared after cleaning, so writing 12 to a 0..10 slider that already stands at 10 calls
    // nobody.
    if (cleaned == value_) return;
    SetValueWithoutNotify(cleaned);
    onValueChanged.Invoke(value_);
}

void Slider::SetValueWithoutNotify(float value) {
    value_ = Clean(value);
    Place();
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    // Also right for a descending range: 7 in 10..0 gives -3 / -10 = 0.3. The clamp covers limits
    // that were changed after the value was stored.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(fraction, 0.0f, 1.0f));
}

void Slider::OnEnable() {
    // The limits are public fields that can change without a call to Clean, so the stored value is
    // fitted to them here, without calling listeners.
    value_ = Clean(value_);
    Place();
}

void Slider::Place() const {
    const float n = normalizedValue();
    const int axis = Vertical(direction) ? 1 : 0;
    const bool reversed = Reversed(direction);
    // Writes one axis only; the anchors across the slider keep their values. At n = 0.3 a reversed
    // slider has its handle at 0.7 and its fill from 0.7 to 1.
    auto set = [axis](Vector2& v, float x) { (axis ? v.y : v.x) = x; };
    if (RectTransform* fill = fillRect.get()) {
        set(fill->anchorMin, reversed ? 1 - n : 0);
        set(fill->anchorMax, reversed ? 1 : n);
    }
    if (RectTransform* handle = handleRect.get()) {
        set(handle->anchorMin, reversed ? 1 - n : n);
        set(handle->anchorMax, reversed ? 1 - n : n);
    }
}

bool Slider::Usable() const { return interactable && isActiveAndEnabled(); }

bool Slider::TrackFraction(const Vector2& screen, float& fraction) const {
    const GameObject* track = &gameObject();
    if (RectTransform* handle = handleRect.get(); handle && handle->transform().parent())
        track = &handle->transform().parent()->gameObject();
    else if (RectTransform* fill = fillRect.get(); fill && fill->transform().parent())
        track = &fill->transform().parent()->gameObject();
    std::array<Vector2, 4> c;  // bottom left, top left, top right, bottom right
    if (!Canvas::GetScreenCorners(*track, EventSystem::Of(world()).screenSize(), c)) return false;
    const Vector2 along = Vertical(direction) ? c[1] - c[0] : c[3] - c[0];
    const float length2 = along.x * along.x + along.y * along.y;
    if (length2 <= 0) return false;
    const Vector2 d = screen - c[0];
    // Projection on the track: from (100,50) to (300,50), a pointer at (150,80) gives 50 * 200 /
    // 40000 = 0.25, and its height above the track drops out.
    fraction = (d.x * along.x + d.y * along.y) / length2;
    if (Reversed(direction)) fraction = 1 - fraction;
    return true;
}

bool Slider::OnHandle(const Vector2& screen) const {
    RectTransform* handle = handleRect.get();
    std::array<Vector2, 4> c;
    if (!handle || !handle->gameObject().activeInHierarchy() ||
        !Canvas::GetScreenCorners(handle->gameObject(), EventSystem::Of(world()).screenSize(), c))
        return false;
    const Vector2 u = c[3] - c[0], v = c[1] - c[0], d = screen - c[0];
    // Comparing the dot products with the squared side lengths needs no division and also holds
    // for a rotated handle.
    const float du = d.x * u.x + d.y * u.y, dv = d.x * v.x + d.y * v.y;
    return du >= 0 && du <= u.x * u.x + u.y * u.y && dv >= 0 && dv <= v.x * v.x + v.y * v.y;
}

void Slider::OnPointerDown(const PointerEventData& eventData) {
    // Cleared before any return, so a press on the track does not drag with the offset of an
    // earlier grab.
    grabOffset_ = 0;
    if (!Usable()) return;
    float fraction = 0;
    if (!TrackFraction(eventData.position, fraction)) return;
    if (OnHandle(eventData.position)) {
        grabOffset_ = fraction - normalizedValue();  // taken by the handle: no jump
        return;
    }
    SetNormalizedValue(fraction);
}

void Slider::OnDrag(const PointerEventData& eventData) {
    float fraction = 0;
    // A handle at 0.5 taken at 0.55 has offset 0.05, so a pointer at 0.75 sets 0.7.
    if (Usable() && TrackFraction(eventData.position, fraction)) SetNormalizedValue(fraction - grabOffset_);
}

void Slider::OnUpdateSelected() {
    InputSystem* input = InputSystem::Of(world());
    if (!input || !Usable()) return;
    const float step = wholeNumbers ? 1.0f : (maxValue - minValue) * 0.1f;
    const bool vertical = Vertical(direction);
    for (const Keyboard::Typed& typed : input->keyboard().typed()) {
        float sign = 0;
        if (typed.key == (vertical ? "upArrow" : "rightArrow")) sign = 1;
        if (typed.key == (vertical ? "downArrow" : "leftArrow")) sign = -1;
        // Along the slider as the player sees it: a reversed slider's right arrow still moves right.
        if (Reversed(direction)) sign = -sign;
        if (sign != 0) SetValue(value_ + sign * step);
    }
}

}  // namespace engine
