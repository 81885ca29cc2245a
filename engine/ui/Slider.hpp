#pragma once
// A value between `minValue` and `maxValue` set by dragging. A press on the track jumps the
// value to the pressed point and the drag goes on from there; a press on the handle keeps
// the value and drags it from where it was taken. While the slider is selected the arrow keys
// move it (left and down lower it, right and up raise it), by 1 with `wholeNumbers`, else by
// a tenth of the range, and a held key repeats.
//
// The track is the handle's parent rectangle (else the fill's parent, else the slider's own):
// the handle is placed across it by its anchors, the fill is stretched from the track's start
// to the value. Pointer positions are projected on the track as the screen shows it, so a
// scaled or moved slider reads right.
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/ui/EventSystem.hpp"

namespace engine {

class RectTransform;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider final : public Component,
                     public IPointerDownHandler,
                     public IDragHandler,
                     public ISelectHandler,
                     public IUpdateSelectedHandler {
public:
    Slider() { SkipFrameCallbacks(); }

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;  // the value is rounded to whole numbers
    bool interactable = true;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;    // stretched from the start to the value; may be none
    Ref<RectTransform> handleRect;  // placed at the value; may be none
    // With the new value, once for each change of it (a drag calls it at every frame it moves
    // the value, never for a frame that leaves it where it was).
    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to the range (and rounded with `wholeNumbers`); listeners run when it changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // The value as a fraction 0..1 of the range (0 when the range is empty).
    float normalizedValue() const;
    void SetNormalizedValue(float fraction);

    // ---- Event system and lifecycle ----
    void OnPointerDown(const PointerEventData& eventData) override;
    void OnBeginDrag(const PointerEventData& /*eventData*/) override {}
    void OnDrag(const PointerEventData& eventData) override;
    void OnEndDrag(const PointerEventData& /*eventData*/) override {}
    bool usesDragThreshold() const override { return false; }
    void OnSelect() override {}
    bool canBeSelected() const override { return interactable; }
    void OnUpdateSelected() override;
    void OnEnable() override;

private:
    bool Usable() const;
    // Where `screen` falls along the track, 0 at its start and 1 at its end (unclamped).
    bool TrackFraction(const Vector2& screen, float& fraction) const;
    bool OnHandle(const Vector2& screen) const;
    float Clean(float value) const;
    void Place() const;

    float value_ = 0;
    float grabOffset_ = 0;  // fraction between the pointer and the value when the handle was taken
};

}  // namespace engine
