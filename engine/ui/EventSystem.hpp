#pragma once
// Pointer events on the UI: a press goes to the topmost element under the pointer that
// catches pointer input (an enabled Graphic with raycastTarget, not under a CanvasGroup that
// blocks no raycasts), and from there to the first handler on it or its ancestors. The
// release goes to the handler that took the press; a click follows when the release lands
// on the same element. Pointer ids: the mouse buttons are negative (-1 left, -2 right,
// -3 middle), touches are their finger's index from 0. Positions are window pixels, y up.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/core/World.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

class Graphic;

struct PointerEventData {
    int pointerId = 0;
    Vector2 position;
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

class EventSystem final : public WorldService {
public:
    explicit EventSystem(World& world);
    ~EventSystem() override;

    static EventSystem& Of(World& world);

    // Reads this frame's mouse buttons and touches from the input devices (once a frame, in
    // the UI phase, after the input actions).
    void PollDevices();
    // Called for each pointer that goes down or up (by PollDevices, or by tests).
    void PointerDown(int pointerId, const Vector2& position);
    void PointerUp(int pointerId, const Vector2& position);

    // The topmost element catching pointer input at `position`, or null.
    GameObject* Raycast(const Vector2& position) const;
    // Used when no renderer says otherwise (headless): the reference resolution.
    RenderSize screenSize() const;

private:
    struct Press {
        int pointerId;
        Ref<GameObject> target;  // the element hit
        Ref<Component> handler;  // the down handler that took it (or the click target)
    };

    World& world_;
    std::vector<Press> presses_;
    int poller_ = 0;
};

}  // namespace engine
