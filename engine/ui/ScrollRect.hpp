#pragma once
// A vertical scrolling list: `content`, taller than the viewport, slides up and down inside
// it. The mouse wheel, a drag anywhere on the list (a drag that starts on a row's button
// scrolls and does not click it) and the scroll bar move it; it never goes past its ends. Put
// a RectMask on the viewport so rows outside it are neither drawn nor pressed.
//
// The list owns the content's layout rectangle: it is kept at the viewport's top, as wide as
// the viewport (anchors (0,1)-(1,1), pivot at its top), and as high as its VerticalLayoutGroup
// says when it has one, else as its own height. Units are canvas units.
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/EventSystem.hpp"

namespace engine {

class RectTransform;
class Scrollbar;

class ScrollRect final : public Component, public IDragHandler, public IScrollHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;       // none: this object's own rectangle
    Ref<Scrollbar> verticalScrollbar;  // may be none
    float scrollSensitivity = 40;      // canvas units per wheel notch
    // With the new normalized position, for each change.
    Event<float> onValueChanged;

    // 1 with the content's top in view, 0 with its bottom in view; 1 when it all fits.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float position);
    // How far the content's top lies above the viewport's top, 0 to its range.
    float scrollOffset() const { return offset_; }
    void SetScrollOffset(float offset);

    void OnEnable() override { Apply(); }
    // Follows content that grew or shrank this frame (rows added, a text changed).
    void LateUpdate() override { Apply(); }

    void OnBeginDrag(const PointerEventData& /*eventData*/) override {}
    void OnDrag(const PointerEventData& eventData) override;
    void OnEndDrag(const PointerEventData& /*eventData*/) override {}
    void OnScroll(const PointerEventData& eventData) override;

private:
    float ViewportHeight() const;
    float ContentHeight() const;
    float Range() const;
    // Lays the content out at the current offset (clamped) and updates the bar.
    void Apply();

    float offset_ = 0;
    float told_ = -1;              // the normalized position last told to listeners
    Scrollbar* hooked_ = nullptr;  // the bar whose listener is ours; compared, never used
};

}  // namespace engine
