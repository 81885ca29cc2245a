#pragma once
// A vertical scroll bar: a handle on a track whose length shows how much of the list is in
// view (`size`, 0..1) and whose place shows where (`value`, 1 at the top, 0 at the bottom).
// The handle drags from where it is taken; a press on the track jumps the handle's centre
// there. Its scrolling list drives it and listens to it.
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/EventSystem.hpp"

namespace engine {

class RectTransform;

class Scrollbar final : public Component, public IPointerDownHandler, public IDragHandler {
public:
    Scrollbar() { SkipFrameCallbacks(); }

    // The handle, laid out across its parent (the track) by its anchors; may be none.
    Ref<RectTransform> handleRect;
    bool interactable = true;
    // With the new value, for each change the player makes.
    Event<float> onValueChanged;

    float value() const { return value_; }
    float size() const { return size_; }
    // Clamped to 0..1; listeners run when it changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The handle's share of the track, clamped to 0..1.
    void SetSize(float size);

    void OnPointerDown(const PointerEventData& eventData) override;
    void OnBeginDrag(const PointerEventData& /*eventData*/) override {}
    void OnDrag(const PointerEventData& eventData) override;
    void OnEndDrag(const PointerEventData& /*eventData*/) override {}
    bool usesDragThreshold() const override { return false; }

private:
    // Where `screen` lies along the track, 0 at the bottom and 1 at the top.
    bool TrackFraction(const Vector2& screen, float& fraction) const;
    void Place() const;

    float value_ = 1;
    float size_ = 1;
    float grabOffset_ = 0;  // from the pointer to the handle's centre, in track fractions
};

}  // namespace engine
