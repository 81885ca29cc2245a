#include "engine/ui/EventSystem.hpp"

#include <algorithm>

#include "engine/input/InputSystem.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Graphic.hpp"

namespace engine {
namespace {

bool Inside(const std::array<Vector2, 4>& c, const Vector2& p) {
    // The corners go round the quad (bottom left, top left, top right, bottom right); the
    // point is inside when it lies on the same side of all four edges.
    bool anyPositive = false, anyNegative = false;
    for (size_t i = 0; i < 4; ++i) {
        const Vector2& a = c[i];
        const Vector2& b = c[(i + 1) % 4];
        float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        if (cross > 0) anyPositive = true;
        if (cross < 0) anyNegative = true;
    }
    return !(anyPositive && anyNegative);
}

// Walks `object` in drawing order and remembers the last element under the point.
void Walk(const GameObject& object, bool blocked, RenderSize screen, const Vector2& p, GameObject*& hit) {
    if (!object.activeInHierarchy()) return;
    if (const auto* group = object.GetComponent<CanvasGroup>(); group && !group->blocksRaycasts) blocked = true;
    if (!blocked) {
        const auto* graphic = object.GetComponent<Graphic>();
        if (graphic && graphic->enabled() && graphic->raycastTarget) {
            std::array<Vector2, 4> corners;
            if (Canvas::GetScreenCorners(object, screen, corners) && Inside(corners, p))
                hit = const_cast<GameObject*>(&object);
        }
    }
    for (const Transform* child : object.transform().children()) Walk(child->gameObject(), blocked, screen, p, hit);
}

template <class Handler>
Component* FindHandler(GameObject* from) {
    for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->gameObject().components())
            if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) return c.get();
    }
    return nullptr;
}

}  // namespace

EventSystem::EventSystem(World& world) : world_(world) {
    poller_ = world_.AddPoller(FramePhase::Ui, [this] { PollDevices(); });
}

EventSystem::~EventSystem() { world_.RemovePoller(poller_); }

void EventSystem::PollDevices() {
    InputSystem* input = InputSystem::Of(world_);
    if (!input) return;
    const Mouse& mouse = input->mouse();
    if (mouse.present()) {
        static constexpr MouseButton kButtons[] = {MouseButton::Left, MouseButton::Right, MouseButton::Middle};
        for (int i = 0; i < 3; ++i) {
            const ButtonState& state = mouse.button(kButtons[i]);
            if (state.wasPressedThisFrame()) PointerDown(-(i + 1), mouse.position());
            if (state.wasReleasedThisFrame()) PointerUp(-(i + 1), mouse.position());
        }
    }
    const Touchscreen& screen = input->touchscreen();
    if (!screen.present()) return;
    for (const Touch& touch : screen.touches()) {
        if (touch.phase == TouchPhase::Began) PointerDown(touch.fingerIndex, touch.position);
        if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled)
            PointerUp(touch.fingerIndex, touch.position);
    }
}

EventSystem& EventSystem::Of(World& world) {
    if (EventSystem* existing = world.GetService<EventSystem>()) return *existing;
    return world.SetService(std::make_unique<EventSystem>(world));
}

RenderSize EventSystem::screenSize() const { return RenderSystem::ScreenSizeOf(world_); }

GameObject* EventSystem::Raycast(const Vector2& position) const {
    std::vector<Canvas*> canvases;
    for (GameObject* root : world_.RootObjects())
        for (Canvas* canvas : root->GetComponentsInChildren<Canvas>(false))
            if (canvas->renderMode == RenderMode::ScreenSpaceOverlay && Canvas::RootCanvasOf(canvas->gameObject()) == canvas)
                canvases.push_back(canvas);
    std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationOrder() < b->creationOrder();
    });
    GameObject* hit = nullptr;
    RenderSize screen = screenSize();
    for (Canvas* canvas : canvases) {
        if (!canvas->isActiveAndEnabled()) continue;
        Walk(canvas->gameObject(), false, screen, position, hit);
    }
    return hit;
}

void EventSystem::PointerDown(int pointerId, const Vector2& position) {
    GameObject* hit = Raycast(position);
    std::erase_if(presses_, [pointerId](const Press& p) { return p.pointerId == pointerId; });
    if (!hit) return;
    PointerEventData data{pointerId, position};
    Component* handler = FindHandler<IPointerDownHandler>(hit);
    presses_.push_back({pointerId, hit, handler});
    if (handler) dynamic_cast<IPointerDownHandler*>(handler)->OnPointerDown(data);
}

void EventSystem::PointerUp(int pointerId, const Vector2& position) {
    auto it = std::find_if(presses_.begin(), presses_.end(), [pointerId](const Press& p) { return p.pointerId == pointerId; });
    if (it == presses_.end()) return;
    Press press = *it;
    presses_.erase(it);
    PointerEventData data{pointerId, position};
    // The release goes to the element that took the press, wherever the pointer is now.
    if (Component* up = FindHandler<IPointerUpHandler>(press.target.get()))
        dynamic_cast<IPointerUpHandler*>(up)->OnPointerUp(data);
    GameObject* over = Raycast(position);
    if (!over || !press.target || over != press.target.get()) return;
    if (Component* click = FindHandler<IPointerClickHandler>(over)) {
        dynamic_cast<IPointerClickHandler*>(click)->OnPointerClick(data);
    } else if (auto* button = FindHandler<Button>(over)) {
        static_cast<Button*>(button)->Click();
    }
}

}  // namespace engine
