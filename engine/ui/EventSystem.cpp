/*
 * Turns mouse, touch, keyboard and gamepad input into calls on UI handler components, once a frame
 * in the Ui phase. Raycast finds the topmost element under a point, and FindHandler climbs from it
 * to the nearest ancestor that implements the wanted interface. Each pressed pointer has an entry
 * in presses_ that links its down, move and up calls, while selected_ decides where keys go.
 * Handlers may change the selection, the presses or the scene during a call, so state is written
 * before they run and checked again afterwards.
 */
#include "engine/ui/EventSystem.hpp"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/input/InputSystem.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"
#include "engine/ui/RectMask.hpp"

namespace engine {
namespace {

bool Inside(const std::array<Vector2, 4>& c, const Vector2& p) {
    // A rectangle of no area (zero size, or scaled to 0 on either axis) holds no point: every
    // cross product below is 0 for it, which the side test would read as "inside everywhere".
    const Vector2 ab = c[1] - c[0], ad = c[3] - c[0];
    // The cross product of two adjacent edges is the quad's area.
    if (std::fabs(ab.x * ad.y - ab.y * ad.x) <= 0) return false;
    // The corners go round the quad (bottom left, top left, top right, bottom right); the
    // point is inside when it lies on the same side of all four edges.
    bool anyPositive = false, anyNegative = false;
    // For the square from (0, 0) to (10, 10), the point (5, 5) gives -50 on each edge and is
    // inside; (15, 5) gives -150 on the left edge but +50 on the right, so it is outside. Only
    // mixed signs reject, so mirrored quads work too, and a point on the border counts as inside.
    for (size_t i = 0; i < 4; ++i) {
        const Vector2& a = c[i];
        const Vector2& b = c[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross > 0) anyPositive = true;
        if (cross < 0) anyNegative = true;
    }
    return !(anyPositive && anyNegative);
}

// True for an empty list, so an element without masks above it passes.
bool InsideMasks(const std::vector<std::array<Vector2, 4>>& masks, const Vector2& p) {
    return std::all_of(masks.begin(), masks.end(), [&p](const auto& mask) { return Inside(mask, p); });
}

// Walks `object` in drawing order and remembers the last element under the point. `masks`
// holds the screen corners of every RectMask above it.
void Walk(const GameObject& object, bool blocked, RenderSize screen, const Vector2& p,
          std::vector<std::array<Vector2, 4>>& masks, GameObject*& hit) {
    if (!object.activeInHierarchy()) return;
    // `blocked` is passed by value: it covers this object and its whole subtree, leaves siblings
    // alone, and cannot be lifted by a group further down.
    if (const auto* group = object.GetComponent<CanvasGroup>(); group && !group->blocksRaycasts)
        blocked = true;
    size_t masksBefore = masks.size();
    if (const auto* mask = object.GetComponent<RectMask>(); mask && mask->enabled()) {
        std::array<Vector2, 4> corners;
        // The corners are in window pixels or the world canvas's own pixels, the same space as the
        // `p` that Walk is given for that canvas.
        if (Canvas::GetRootCorners(object, screen, corners)) {
            if (!Inside(corners, p)) return;  // nothing below it can be hit here
            masks.push_back(corners);
        }
    }
    if (!blocked) {
        const auto* graphic = object.GetComponent<Graphic>();
        // An object that is no target itself is only passed over; its children are still walked.
        if (graphic && graphic->enabled() && graphic->raycastTarget) {
            std::array<Vector2, 4> corners;
            if (Canvas::GetRootCorners(object, screen, corners) && Inside(corners, p) &&
                InsideMasks(masks, p))
                hit = const_cast<GameObject*>(&object);
        }
    }
    // Children come after their parent and later siblings after earlier ones, so overwriting `hit`
    // leaves the element drawn on top.
    for (const Transform* child : object.transform().children())
        Walk(child->gameObject(), blocked, screen, p, masks, hit);
    // Drops this object's mask again, so it does not clip the siblings walked next.
    masks.resize(masksBefore);
}

// The first active, enabled component of kind Handler on `object` itself (or the first of any
// state, when `onlyActive` is false).
template <class Handler>
Component* FindOn(GameObject* object, bool onlyActive = true) {
    if (!object) return nullptr;
    // The result is a Component, so callers can reach its object and enabled state; they cast
    // across to the handler interface when they call it.
    for (const auto& c : object->components())
        if (dynamic_cast<Handler*>(c.get()) && (!onlyActive || c->isActiveAndEnabled())) return c.get();
    return nullptr;
}

// The first active, enabled component of kind Handler on `from` or its ancestors.
template <class Handler>
Component* FindHandler(GameObject* from) {
    // Climbing lets a press on a label inside a button reach the button.
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent())
        if (Component* c = FindOn<Handler>(&t->gameObject())) return c;
    return nullptr;
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {
    poller_ = world_.AddPoller(FramePhase::Ui, [this] { PollDevices(); });
}

// The poller's callback captures `this`, so it must not outlive the system.
EventSystem::~EventSystem() { world_.RemovePoller(poller_); }

void EventSystem::PollDevices() {
    InputSystem* input = InputSystem::Of(world_);
    if (!input) return;
    const Mouse& mouse = input->mouse();
    if (mouse.present()) {
        static constexpr MouseButton kButtons[] = {MouseButton::Left, MouseButton::Right,
                                                   MouseButton::Middle};
        // The buttons use pointer ids -1, -2 and -3, so each keeps its own press. Down, move, up
        // is the order needed when a press and release fall in one frame, and the move on the
        // release frame brings a drag to its final position before it ends.
        for (int i = 0; i < 3; ++i) {
            const ButtonState& state = mouse.button(kButtons[i]);
            if (state.wasPressedThisFrame()) PointerDown(-(i + 1), mouse.position());
            if (state.isPressed() || state.wasReleasedThisFrame()) PointerMove(-(i + 1), mouse.position());
            if (state.wasReleasedThisFrame()) PointerUp(-(i + 1), mouse.position());
        }
        if (mouse.scroll().x != 0 || mouse.scroll().y != 0) Scroll(mouse.position(), mouse.scroll());
    }
    const Touchscreen& screen = input->touchscreen();
    if (screen.present()) {
        for (const Touch& touch : screen.touches()) {
            if (touch.phase == TouchPhase::Began) PointerDown(touch.fingerIndex, touch.position);
            // A touch that has just begun needs no move, as PointerDown has already recorded its
            // position.
            if (touch.phase != TouchPhase::Began) PointerMove(touch.fingerIndex, touch.position);
            if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled)
                PointerUp(touch.fingerIndex, touch.position);
        }
    }
    // Runs after the pointers, so keys act on the selection that this frame's presses left behind.
    ReadKeyboard();
}

void EventSystem::ReadKeyboard() {
    GameObject* selected = selected_.get();
    // A hidden object must not receive keys. SetSelectedGameObject still tells it that it lost the
    // selection.
    if (selected && !selected->activeInHierarchy()) {
        SetSelectedGameObject(nullptr);
        selected = nullptr;
    }
    if (auto* found = FindOn<IUpdateSelectedHandler>(selected)) {
        auto* reader = dynamic_cast<IUpdateSelectedHandler*>(found);
        // Read before the call, because the handler may change its own state or the selection in
        // it. A key that ends its editing is then not also taken as a submit or cancel.
        const bool owns = reader->ownsSubmitAndCancel();
        reader->OnUpdateSelected();
        // This skips the rest of the keys as well, Tab and the gamepad included.
        if (owns) return;
    }
    InputSystem* input = InputSystem::Of(world_);
    if (!input) return;
    auto pressed = [&](std::string_view key) {
        const ButtonState* state = input->keyboard().key(key);
        // A key the keyboard does not know gives null and counts as not pressed.
        return state && state->wasPressedThisFrame();
    };
    const Gamepad& pad = input->gamepad();
    const bool shift = [&] {
        const ButtonState* l = input->keyboard().key("leftShift");
        const ButtonState* r = input->keyboard().key("rightShift");
        return (l && l->isPressed()) || (r && r->isPressed());
    }();
    // Moves come before Submit, so Tab and Enter in the same frame submit the newly selected
    // control.
    if (pressed("tab")) Navigate(shift ? -1 : 1);
    if (pad.present() && pad.button(GamepadButton::DpadDown).wasPressedThisFrame()) Navigate(1);
    if (pad.present() && pad.button(GamepadButton::DpadUp).wasPressedThisFrame()) Navigate(-1);
    // One condition for all three inputs, so pressing several in a frame submits once.
    if (pressed("enter") || pressed("numpadEnter") ||
        (pad.present() && pad.button(GamepadButton::South).wasPressedThisFrame()))
        Submit();
    if (pressed("escape") || (pad.present() && pad.button(GamepadButton::East).wasPressedThisFrame()))
        Cancel();
}

// Moves the selection by `steps` through the controls that can be reached, wrapping at both ends.
// The list is rebuilt on each call, with one Raycast per candidate, so it follows whatever is open
// or scrolled into view now. GetScreenCorners fails for controls on world canvases, which leaves
// them out.
void EventSystem::Navigate(int steps) {
    // The controls a press could reach now, in drawing order: a control under a modal
    // backdrop or outside its list's viewport is hit by no press at its centre.
    std::vector<GameObject*> reachable;
    const RenderSize screen = screenSize();
    for (GameObject* root : world_.RootObjects())
        for (Component* c : root->GetComponentsInChildren<Component>(false)) {
            auto* selectable = dynamic_cast<ISelectHandler*>(c);
            std::array<Vector2, 4> corners;
            if (!selectable || !c->isActiveAndEnabled() || !selectable->canBeSelected() ||
                !Canvas::GetScreenCorners(c->gameObject(), screen, corners))
                continue;
            // Opposite corners average to the centre, also when the element is rotated.
            GameObject* hit = Raycast((corners[0] + corners[2]) * 0.5f);
            // The hit is often a child, such as a label, so the control counts as reachable if it
            // is the hit or one of its ancestors.
            for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
                if (&t->gameObject() == &c->gameObject()) {
                    reachable.push_back(&c->gameObject());
                    break;
                }
        }
    if (reachable.empty() || steps == 0) return;
    const auto count = static_cast<int>(reachable.size());
    const auto it = std::find(reachable.begin(), reachable.end(), selected_.get());
    // Without a listed selection, the start lies just outside the list: with 3 controls, a step of
    // 1 goes from -1 to 0, the first, and a step of -1 from 3 to 2, the last.
    int index = it == reachable.end() ? (steps > 0 ? -1 : count) : static_cast<int>(it - reachable.begin());
    // The remainder of a negative number is negative in C++, hence the second round: from 0 by -1
    // with 3 controls, -1 + 3 = 2.
    index = ((index + steps) % count + count) % count;
    SetSelectedGameObject(reachable[static_cast<size_t>(index)]);
}

// Applies the same test as ReadKeyboard, but as a plain query that leaves a hidden selection in
// place.
bool EventSystem::selectionOwnsSubmitAndCancel() const {
    GameObject* selected = selected_.get();
    if (!selected || !selected->activeInHierarchy()) return false;
    auto* reader = dynamic_cast<IUpdateSelectedHandler*>(FindOn<IUpdateSelectedHandler>(selected));
    return reader && reader->ownsSubmitAndCancel();
}

// Looks only at the selected object itself, unlike Cancel; with no selection FindOn returns null
// and nothing happens.
void EventSystem::Submit() {
    if (auto* handler = FindOn<ISubmitHandler>(selected_.get()))
        dynamic_cast<ISubmitHandler*>(handler)->OnSubmit();
}

void EventSystem::Cancel() {
    // Climbs the ancestors, so a panel can handle cancel for the controls inside it. The onCancel
    // event fires only when none of them does, which includes having no selection.
    if (auto* handler = FindHandler<ICancelHandler>(selected_.get()))
        dynamic_cast<ICancelHandler*>(handler)->OnCancel();
    else
        onCancel.Invoke();
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    GameObject* old = selected_.get();
    // Selecting the same object again makes no calls.
    if (old == object) return;
    // Stored before the handlers run, so one that asks for the selection sees the new one.
    selected_ = object;
    // Handlers may move the selection again; each is told only what still holds.
    // The object left behind hears of it even when it is being hidden or disabled.
    if (auto* handler = FindOn<IDeselectHandler>(old, false))
        dynamic_cast<IDeselectHandler*>(handler)->OnDeselect();
    // OnDeselect may have selected something else; that nested call has already told its own
    // object, so OnSelect here would be out of date.
    if (selected_.get() != object) return;
    if (auto* handler = FindOn<ISelectHandler>(object)) dynamic_cast<ISelectHandler*>(handler)->OnSelect();
}

EventSystem& EventSystem::Of(World& world) {
    // Created on first use and then kept as a service of the world; its constructor registers the
    // poller.
    if (EventSystem* existing = world.GetService<EventSystem>()) return *existing;
    return world.SetService(std::make_unique<EventSystem>(world));
}

RenderSize EventSystem::screenSize() const { return RenderSystem::ScreenSizeOf(world_); }

// Walks the canvases from back to front, each later hit replacing the earlier one: screen canvases
// with a negative sortingOrder, then world canvases, then the remaining screen canvases. Returns
// null when nothing is under the point.
GameObject* EventSystem::Raycast(const Vector2& position) const {
    std::vector<Canvas*> canvases;
    std::vector<Canvas*> worldCanvases;
    for (GameObject* root : world_.RootObjects())
        for (Canvas* canvas : root->GetComponentsInChildren<Canvas>(false))
            if (Canvas::RootCanvasOf(canvas->gameObject()) == canvas)
                (canvas->renderMode == RenderMode::ScreenSpaceOverlay ? canvases : worldCanvases)
                    .push_back(canvas);
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationOrder() < b->creationOrder();
    });
    GameObject* hit = nullptr;
    RenderSize screen = screenSize();
    std::vector<std::array<Vector2, 4>> masks;
    auto walkScreen = [&](bool behindWorld) {
        for (Canvas* canvas : canvases) {
            // Each canvas belongs to exactly one of the two passes: order -1 is walked before the
            // world canvases, order 0 after them.
            if (!canvas->isActiveAndEnabled() || (canvas->sortingOrder < 0) != behindWorld) continue;
            Walk(canvas->gameObject(), false, screen, position, masks, hit);
        }
    };
    walkScreen(true);
    WalkWorldCanvases(worldCanvases, screen, position, hit);
    walkScreen(false);
    return hit;
}

void EventSystem::WalkWorldCanvases(const std::vector<Canvas*>& canvases, RenderSize screen,
                                    const Vector2& position, GameObject*& hit) const {
    const Camera* camera = Camera::MainOf(world_);
    // Leaves `hit` as it was, so an element found on a canvas behind the world still counts.
    if (!camera || canvases.empty() || screen.width <= 0 || screen.height <= 0) return;
    // The ray from the eye through the pixel, as the renderer projects: a vertical field of
    // view, the window's aspect, screen x right and y up.
    const Transform& eye = camera->transform();
    const float tanHalf =
        std::tan(std::clamp(camera->fieldOfView, 1.0f, 179.0f) * 0.5f * 3.14159265f / 180.0f);
    const float aspect = static_cast<float>(screen.width) / static_cast<float>(screen.height);
    // Maps 0 to the width onto -1 to 1: in a window 1920 wide, x 1440 gives 0.5.
    const float ndcX = position.x / static_cast<float>(screen.width) * 2 - 1;
    const float ndcY = position.y / static_cast<float>(screen.height) * 2 - 1;
    const Vector3 origin = eye.position();
    // Left unnormalised on purpose of scale: its forward part has length 1, so `along` below is
    // depth in front of the eye, which is what nearClipPlane is compared with, rather than
    // distance along a slanted ray.
    const Vector3 direction =
        eye.forward() + eye.right() * (ndcX * tanHalf * aspect) + eye.up() * (ndcY * tanHalf);

    struct Candidate {
        Canvas* canvas;
        float distance;
        Vector2 point;
    };
    std::vector<Candidate> found;
    for (Canvas* canvas : canvases) {
        if (!canvas->isActiveAndEnabled() || canvas->worldScale <= 0) continue;
        const Transform& t = canvas->transform();
        const Vector3 normal = t.forward();
        const float facing = Vector3::Dot(direction, normal);
        if (std::fabs(facing) < 1e-6f) continue;  // the ray runs along the plane
        // Solves for the point where the ray meets the canvas plane. A canvas facing the eye 5
        // units ahead gives 5.
        const float along = Vector3::Dot(t.position() - origin, normal) / facing;
        if (along <= camera->nearClipPlane) continue;  // behind the eye
        const Vector3 local = t.InverseTransformPoint(origin + direction * along);
        // Local units become canvas pixels around the pivot: 0.25 at a worldScale of 0.001 is
        // pixel 250.
        found.push_back({canvas, along, {local.x / canvas->worldScale, local.y / canvas->worldScale}});
    }
    // The nearest canvas is walked last, so its elements win over those of canvases behind it.
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate& a, const Candidate& b) { return a.distance > b.distance; });
    std::vector<std::array<Vector2, 4>> masks;
    for (const Candidate& c : found) {
        GameObject* canvasHit = nullptr;
        Walk(c.canvas->gameObject(), false, screen, c.point, masks, canvasHit);
        // A canvas with no element under the point does not hide those behind it.
        if (canvasHit) hit = canvasHit;
    }
}

void EventSystem::PointerDown(int pointerId, const Vector2& position) {
    GameObject* hit = Raycast(position);
    // Keeps at most one press per pointer. One that never got its release is dropped without
    // further calls.
    std::erase_if(presses_, [pointerId](const Press& p) { return p.pointerId == pointerId; });
    Component* selectable = FindHandler<ISelectHandler>(hit);
    // Pressing anything with no selectable ancestor, empty space included, clears the selection.
    SetSelectedGameObject(selectable ? &selectable->gameObject() : nullptr);
    // No press is recorded over empty space, so later moves and the release of this pointer do
    // nothing.
    if (!hit) return;
    PointerEventData data{.pointerId = pointerId, .position = position, .pressPosition = position};
    Component* handler = FindHandler<IPointerDownHandler>(hit);
    // Recorded before OnPointerDown runs, so the handler can already move or release this pointer.
    presses_.push_back({.pointerId = pointerId,
                        .target = hit,
                        .handler = handler,
                        .pressPosition = position,
                        .position = position});
    if (handler) dynamic_cast<IPointerDownHandler*>(handler)->OnPointerDown(data);
}

void EventSystem::PointerMove(int pointerId, const Vector2& position) {
    auto it = std::find_if(presses_.begin(), presses_.end(),
                           [pointerId](const Press& p) { return p.pointerId == pointerId; });
    // Pointers that are not pressed on an element have no entry, so hovering makes no calls.
    if (it == presses_.end()) return;
    if (!it->dragging) {
        Component* handler = FindHandler<IDragHandler>(it->target.get());
        if (!handler) return;
        auto* drag = dynamic_cast<IDragHandler*>(handler);
        const Vector2 moved = position - it->pressPosition;
        if (moved.x == 0 && moved.y == 0) return;
        // Compares squares to avoid a root: a move of (3, 4) counts as 25, a distance of 5. Until
        // the limit is passed, the press can still become a click.
        if (drag->usesDragThreshold() &&
            moved.x * moved.x + moved.y * moved.y < kDragThreshold * kDragThreshold)
            return;
        // All writes through `it` happen before the callbacks, since a handler that changes
        // presses_ can invalidate the iterator.
        it->dragging = true;
        it->drag = handler;
        it->position = position;
        // The first delta is the whole distance from the press point, so movement held back by the
        // threshold is not lost. If a drag pressed at x 100 begins at 112 and goes on to 115, the
        // deltas are 12 and 3.
        const PointerEventData data{
            .pointerId = pointerId, .position = position, .pressPosition = it->pressPosition, .delta = moved};
        Ref<Component> keep = handler;
        drag->OnBeginDrag(data);
        // The handler may have pressed or released pointers, or gone: check before going on.
        if (keep && handler->isActiveAndEnabled()) drag->OnDrag(data);
        return;
    }
    const Vector2 delta = position - it->position;
    if (delta.x == 0 && delta.y == 0) return;
    it->position = position;
    const PointerEventData data{
        .pointerId = pointerId, .position = position, .pressPosition = it->pressPosition, .delta = delta};
    // A disabled handler gets no more calls, but the press stays a drag, so its release will not
    // click.
    if (Component* handler = it->drag.get(); handler && handler->isActiveAndEnabled())
        dynamic_cast<IDragHandler*>(handler)->OnDrag(data);
}

void EventSystem::Scroll(const Vector2& position, const Vector2& notches) {
    // The nearest active handler at or above the hit takes the scroll, and no press is needed.
    if (Component* handler = FindHandler<IScrollHandler>(Raycast(position)))
        dynamic_cast<IScrollHandler*>(handler)->OnScroll(
            {.position = position, .pressPosition = position, .scrollDelta = notches});
}

void EventSystem::PointerUp(int pointerId, const Vector2& position) {
    auto it = std::find_if(presses_.begin(), presses_.end(),
                           [pointerId](const Press& p) { return p.pointerId == pointerId; });
    if (it == presses_.end()) return;
    // Copied and erased before any handler runs, so a handler that starts or ends presses cannot
    // disturb this one, and a nested release of the same pointer finds nothing.
    Press press = *it;
    presses_.erase(it);
    PointerEventData data{.pointerId = pointerId, .position = position, .pressPosition = press.pressPosition};
    // The release goes to the element that took the press, wherever the pointer is now.
    if (Component* up = FindHandler<IPointerUpHandler>(press.target.get()))
        dynamic_cast<IPointerUpHandler*>(up)->OnPointerUp(data);
    if (press.dragging) {
        // A drag ends where it is let go, and is no click.
        if (Component* handler = press.drag.get(); handler && handler->isActiveAndEnabled())
            dynamic_cast<IDragHandler*>(handler)->OnEndDrag(data);
        return;
    }
    // Cast after OnPointerUp, so whatever that handler moved or hid is taken into account.
    GameObject* over = Raycast(position);
    // A click needs the very same object at press and release; sharing an ancestor is not enough.
    if (!over || !press.target || over != press.target.get()) return;
    // An IPointerClickHandler anywhere up the chain takes the click, and a Button is looked for
    // only when there is none.
    if (Component* click = FindHandler<IPointerClickHandler>(over)) {
        dynamic_cast<IPointerClickHandler*>(click)->OnPointerClick(data);
    } else if (auto* button = FindHandler<Button>(over)) {
        static_cast<Button*>(button)->Click();
    }
}

}  // namespace engine
