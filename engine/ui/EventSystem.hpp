#pragma once
// Pointer events on the UI: a press goes to the topmost element under the pointer that
// catches pointer input (an enabled Graphic with raycastTarget, not under a CanvasGroup that
// blocks no raycasts), and from there to the first handler on it or its ancestors. The
// release goes to the handler that took the press; a click follows when the release lands
// on the same element. Pointer ids: the mouse buttons are negative (-1 left, -2 right,
// -3 middle), touches are their finger's index from 0. Positions are window pixels, y up.
//
// A press that moves more than `kDragThreshold` pixels becomes a drag: it goes to the first
// drag handler on the pressed element or its ancestors (a scrolling list, a slider), and its
// release is no click. The mouse wheel goes to the first scroll handler under the pointer.
// An element below a RectMask is hit only inside the mask's rectangle.
//
// Keyboard focus: one object at most is selected. A press selects the nearest selectable
// (an object with a select handler) at or above the element hit, or clears the selection when
// there is none. While the selected object has an update-selected handler (a text field, a
// slider) it reads the keyboard itself, once a frame in the UI phase. Unless it owns them (a
// text field), Enter, the keypad's Enter or the gamepad's south button then submit the
// selection (a selected Button clicks), and Escape or the gamepad's east button go to the
// selection's cancel handler or, when it has none, to `onCancel`: the game closes its top
// panel there. Tab (Shift+Tab back) and the gamepad's d-pad up and down move the selection
// through the controls a press could reach now (not those under a panel's backdrop or
// outside a mask), in drawing order, round.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/World.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

class Canvas;
class Graphic;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position{};
    Vector2 pressPosition{};  // where the pointer went down
    Vector2 delta{};          // movement since the last drag event, pixels
    Vector2 scrollDelta{};    // wheel notches, y positive away from the user (scroll events)
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& eventData) = 0;
};

class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& eventData) = 0;
};

class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& eventData) = 0;
};

// A press that moves past the threshold goes here (the first handler upward from the element
// pressed): OnBeginDrag once, then OnDrag with the same data (its delta runs from the press)
// and at every later frame it moves, OnEndDrag at its release.
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnBeginDrag(const PointerEventData& eventData) = 0;
    virtual void OnDrag(const PointerEventData& eventData) = 0;
    virtual void OnEndDrag(const PointerEventData& eventData) = 0;
    // False: the drag starts with the first movement, without the threshold (a slider's handle).
    virtual bool usesDragThreshold() const { return true; }
};

class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(const PointerEventData& eventData) = 0;
};

// Makes its object selectable; called when the selection moves to it or away from it.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    // False while the control takes no input (a button that is not interactable): keyboard
    // and gamepad navigation pass over it.
    virtual bool canBeSelected() const { return true; }
};

class IDeselectHandler {
public:
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

// Once a frame, in the UI phase, while its object is selected: it reads the keyboard itself.
class IUpdateSelectedHandler {
public:
    virtual ~IUpdateSelectedHandler() = default;
    virtual void OnUpdateSelected() = 0;
    // True: Enter and Escape are its own (a text field submits and leaves), so the event
    // system sends neither submit nor cancel in a frame that begins with it selected.
    virtual bool ownsSubmitAndCancel() const { return false; }
};

class ISubmitHandler {
public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit() = 0;
};

class ICancelHandler {
public:
    virtual ~ICancelHandler() = default;
    virtual void OnCancel() = 0;
};

class EventSystem final : public WorldService {
public:
    // Pixels a press moves before it counts as a drag.
    static constexpr float kDragThreshold = 10;

    explicit EventSystem(World& world);
    ~EventSystem() override;

    // Escape (or the gamepad's east button) with no cancel handler on the selection.
    Event<> onCancel;

    static EventSystem& Of(World& world);

    // Reads this frame's mouse buttons and touches from the input devices (once a frame, in
    // the UI phase, after the input actions).
    void PollDevices();
    // Called for each pointer that goes down or up (by PollDevices, or by tests).
    void PointerDown(int pointerId, const Vector2& position);
    void PointerUp(int pointerId, const Vector2& position);

    // Moves a pressed pointer (by PollDevices, or by tests): drags once past the threshold.
    void PointerMove(int pointerId, const Vector2& position);
    // Wheel movement at `position`, in notches (by PollDevices, or by tests).
    void Scroll(const Vector2& position, const Vector2& notches);
    // Enter and Escape as PollDevices reads them from the keyboard and gamepad.
    void Submit();
    void Cancel();
    // Moves the selection `steps` controls on (negative: back), as Tab and the d-pad do.
    void Navigate(int steps);

    // True while the selection reads Enter and Escape itself (a focused text field): key
    // bindings of the game (Escape for the menu) should then leave those keys to it.
    bool selectionOwnsSubmitAndCancel() const;

    // The selected object, or null. Selecting another deselects the last one first.
    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    void SetSelectedGameObject(GameObject* object);

    // The topmost element catching pointer input at `position`, or null. Screen canvases of a
    // negative sorting order lie behind the world (an invisible look area), world canvases are
    // met along the main camera's ray through the pixel, the nearest in front, and every other
    // screen canvas lies over them. The 3D scene does not hide a world canvas from the pointer.
    GameObject* Raycast(const Vector2& position) const;
    // Used when no renderer says otherwise (headless): the reference resolution.
    RenderSize screenSize() const;

private:
    struct Press {
        int pointerId;
        Ref<GameObject> target;  // the element hit
        Ref<Component> handler;  // the down handler that took it (or the click target)
        Vector2 pressPosition;
        Vector2 position;
        Ref<Component> drag = nullptr;  // the drag handler, once the press has become a drag
        bool dragging = false;
    };
    void ReadKeyboard();
    void WalkWorldCanvases(const std::vector<Canvas*>& canvases, RenderSize screen, const Vector2& position,
                           GameObject*& hit) const;

    World& world_;
    std::vector<Press> presses_;
    Ref<GameObject> selected_;
    int poller_ = 0;
};

}  // namespace engine
