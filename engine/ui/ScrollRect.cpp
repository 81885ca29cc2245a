/*
 * Turns wheel, drag and scroll bar input into one offset in canvas units, from which the content's
 * placement and the bar's size and value are derived. Input ends in SetScrollOffset, which stores
 * the unclamped offset and calls Apply to clamp it and write it out. The normalized position runs
 * against the offset: offset 0 is position 1.
 */
#include "engine/ui/ScrollRect.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Scrollbar.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"

namespace engine {

float ScrollRect::ViewportHeight() const {
    const GameObject& view = viewport ? viewport->gameObject() : gameObject();
    UiRect rect;
    UiAffine toScreen;
    if (!Canvas::GetScreenFrame(view, EventSystem::Of(world()).screenSize(), rect, toScreen)) return 0;
    return std::fabs(rect.height);
}

float ScrollRect::ContentHeight() const {
    RectTransform* rect = content.get();
    if (!rect) return 0;
    // An enabled layout group decides the height; otherwise it is the content's own, which Apply
    // writes back unchanged.
    if (const auto* layout = rect->GetComponent<VerticalLayoutGroup>(); layout && layout->enabled())
        return layout->preferredHeight();
    return rect->sizeDelta.y;
}

float ScrollRect::Range() const { return std::max(0.0f, ContentHeight() - ViewportHeight()); }

float ScrollRect::verticalNormalizedPosition() const {
    const float range = Range();
    // Content 500 high in a viewport of 200 has a range of 300, so offset 75 gives 1 - 0.25 =
    // 0.75.
    return range <= 0 ? 1 : 1 - std::clamp(offset_ / range, 0.0f, 1.0f);
}

void ScrollRect::SetVerticalNormalizedPosition(float position) {
    if (!std::isfinite(position)) return;
    SetScrollOffset((1 - std::clamp(position, 0.0f, 1.0f)) * Range());
}

void ScrollRect::SetScrollOffset(float offset) {
    if (!std::isfinite(offset)) return;
    offset_ = offset;
    Apply();
}

void ScrollRect::OnDrag(const PointerEventData& eventData) {
    const GameObject& view = viewport ? viewport->gameObject() : gameObject();
    UiRect rect;
    UiAffine toScreen;
    if (!Canvas::GetScreenFrame(view, EventSystem::Of(world()).screenSize(), rect, toScreen)) return;
    // Window pixels to canvas units along the viewport's up axis: the content follows the finger.
    const Vector2 up = toScreen.axisY;
    // Dividing by the squared length both projects the drag onto the axis and undoes its scale:
    // with up (0, 2), a delta of 10 gives 20 / 4 = 5 units.
    const float length2 = up.x * up.x + up.y * up.y;
    if (length2 <= 0) return;
    SetScrollOffset(offset_ + (eventData.delta.x * up.x + eventData.delta.y * up.y) / length2);
}

void ScrollRect::OnScroll(const PointerEventData& eventData) {
    // A notch away from the player shows what lies above.
    SetScrollOffset(offset_ - eventData.scrollDelta.y * scrollSensitivity);
}

void ScrollRect::Apply() {
    // Subscribes once per change of bar. The listener left on a former bar stays there, so it
    // checks that its bar is still the current one.
    if (Scrollbar* bar = verticalScrollbar.get(); bar != hooked_) {
        hooked_ = bar;
        if (bar)
            bar->onValueChanged.AddListener([self = Ref<ScrollRect>(this), bar](float value) {
                if (self && self->verticalScrollbar == bar) self->SetVerticalNormalizedPosition(value);
            });
    }
    offset_ = std::clamp(offset_, 0.0f, Range());
    if (RectTransform* rect = content.get()) {
        rect->anchorMin = {0, 1};
        rect->anchorMax = {1, 1};
        rect->pivot = {0.5f, 1};
        rect->sizeDelta = {0, ContentHeight()};
        rect->anchoredPosition = {0, offset_};
    }
    const float position = verticalNormalizedPosition();
    if (Scrollbar* bar = verticalScrollbar.get()) {
        const float height = ContentHeight();
        bar->SetSize(height > 0 ? ViewportHeight() / height : 1);
        // Setting the value silently keeps the bar from calling back into this list through the
        // listener above.
        bar->SetValueWithoutNotify(position);
    }
    if (position != told_) {
        // The initial -1 lies outside the range of positions, so the first Apply records the
        // position without telling listeners.
        const bool first = told_ < 0;
        told_ = position;
        if (!first) onValueChanged.Invoke(position);
    }
}

}  // namespace engine
