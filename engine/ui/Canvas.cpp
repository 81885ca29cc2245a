/*
 * Lays out UI elements from their anchors and maps them to window or world canvas pixels.
 * RootFrame does the main work: it finds the outermost canvas, takes that canvas's rectangle and
 * transform, then runs ElementFrame on each object down to the element, multiplying the maps as it
 * goes. The corner queries push the resulting rectangle's four corners through the combined map.
 * No layout is cached, so each query uses the values and screen size of that moment.
 */
#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/ui/RectTransform.hpp"

namespace engine {
namespace {

std::atomic<uint64_t> gNextCanvas{1};

}  // namespace

Canvas::Canvas() : creationOrder_(gNextCanvas++) { SkipFrameCallbacks(); }

float Canvas::ScaleFactor(RenderSize screen) const {
    if (renderMode == RenderMode::WorldSpace) return 1;
    // A ratio of zero or less has no usable logarithm. Falling back to 1 also keeps the divisions
    // in RootRect finite.
    if (screen.width <= 0 || screen.height <= 0 || referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1;
    // Blended in log space, so a window twice as wide and half as high at match 0.5 keeps scale 1.
    const float logW = std::log2(static_cast<float>(screen.width) / referenceResolution.x);
    const float logH = std::log2(static_cast<float>(screen.height) / referenceResolution.y);
    const float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // With a 1280x720 reference and match 0.5, a 2560x720 window gives logs 1 and 0, so the scale
    // is 2^0.5, about 1.41; a 1920x1080 window gives 1.5 at any match.
    return std::exp2(logW + (logH - logW) * match);
}

UiRect Canvas::RootRect(RenderSize screen) const {
    if (renderMode == RenderMode::ScreenSpaceOverlay) {
        const float s = ScaleFactor(screen);
        const float w = static_cast<float>(std::max(0, screen.width)) / s;
        const float h = static_cast<float>(std::max(0, screen.height)) / s;
        // Centred on the origin: a 1920x1080 window at scale 1.5 yields {-640, -360, 1280, 720}.
        return {-w * 0.5f, -h * 0.5f, w, h};
    }
    // A root has no parent rectangle, so anchors play no part and sizeDelta is the full size.
    if (const RectTransform* rt = GetComponent<RectTransform>())
        return {-rt->pivot.x * rt->sizeDelta.x, -rt->pivot.y * rt->sizeDelta.y, rt->sizeDelta.x,
                rt->sizeDelta.y};
    return {-50, -50, 100, 100};
}

UiAffine Canvas::RootTransform(RenderSize screen) const {
    if (renderMode == RenderMode::WorldSpace) return {};
    const float s = ScaleFactor(screen);
    // The origin moves to the window's centre to match RootRect: at scale 1.5 in a 1920x1080
    // window, canvas x -640 becomes -960 + 960 = 0, the left edge.
    return {
        {s, 0}, {0, s}, {static_cast<float>(screen.width) * 0.5f, static_cast<float>(screen.height) * 0.5f}};
}

// In a parent of {-640, -360, 1280, 720}, anchors and pivot at 0.5, sizeDelta (200, 50) and
// anchoredPosition (0, 100) put the pivot point at (0, 100) and give {-100, 75, 200, 50}. With
// anchors 0 to 1, a sizeDelta x of -20 leaves a width of 1260.
UiRect Canvas::LayoutRect(const RectTransform& rt, const UiRect& parent) {
    const Vector2 boxMin{parent.x + rt.anchorMin.x * parent.width, parent.y + rt.anchorMin.y * parent.height};
    const Vector2 boxMax{parent.x + rt.anchorMax.x * parent.width, parent.y + rt.anchorMax.y * parent.height};
    const Vector2 size = boxMax - boxMin + rt.sizeDelta;
    const Vector2 pivotPoint{boxMin.x + (boxMax.x - boxMin.x) * rt.pivot.x + rt.anchoredPosition.x,
                             boxMin.y + (boxMax.y - boxMin.y) * rt.pivot.y + rt.anchoredPosition.y};
    return {pivotPoint.x - rt.pivot.x * size.x, pivotPoint.y - rt.pivot.y * size.y, size.x, size.y};
}

void Canvas::ElementFrame(const GameObject& element, const UiRect& parent, UiRect& ownRect,
                          UiAffine& toParent) {
    const RectTransform* rt = element.GetComponent<RectTransform>();
    if (!rt) {
        ownRect = parent;
        toParent = {};
        return;
    }
    const UiRect r = LayoutRect(*rt, parent);
    const Vector2 pivotPoint{r.x + rt->pivot.x * r.width, r.y + rt->pivot.y * r.height};
    // Restated with the pivot at the origin, so the scale and rotation in toParent act about the
    // pivot.
    ownRect = {-rt->pivot.x * r.width, -rt->pivot.y * r.height, r.width, r.height};
    // The local rotation seen on the canvas plane: where it sends the x and y axes, flattened.
    const Transform& t = element.transform();
    const Quaternion q = t.localRotation();
    const Vector3 s = t.localScale();
    // Dropping z foreshortens the element: a turn of 60 degrees about y halves its width on the
    // canvas.
    const Vector3 ax = q * Vector3{s.x, 0, 0};
    const Vector3 ay = q * Vector3{0, s.y, 0};
    toParent = {{ax.x, ax.y}, {ay.x, ay.y}, pivotPoint};
}

Canvas* Canvas::RootCanvasOf(const GameObject& object) {
    Canvas* found = nullptr;
    // The loop goes on after a match, so the topmost canvas wins and a nested one is treated as an
    // ordinary element.
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

namespace {
bool RootFrame(const GameObject& element, RenderSize screen, bool screenOnly, UiRect& ownRect,
               UiAffine& toScreen) {
    Canvas* canvas = Canvas::RootCanvasOf(element);
    if (!canvas || (screenOnly && canvas->renderMode != RenderMode::ScreenSpaceOverlay)) return false;
    // The chain from just below the canvas down to the element.
    std::vector<const GameObject*> chain;
    for (const Transform* t = &element.transform(); t && &t->gameObject() != &canvas->gameObject();
         t = t->parent())
        chain.push_back(&t->gameObject());
    ownRect = canvas->RootRect(screen);
    toScreen = canvas->RootTransform(screen);
    // Outermost first, since each layout needs its parent's finished rectangle. For the canvas's
    // own object the chain is empty and the root values stand.
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        UiRect own;
        UiAffine toParent;
        Canvas::ElementFrame(**it, ownRect, own, toParent);
        ownRect = own;
        toScreen = toScreen * toParent;
    }
    return true;
}

void Corners(const UiRect& rect, const UiAffine& map, std::array<Vector2, 4>& corners) {
    corners = {map.Apply({rect.x, rect.y}), map.Apply({rect.x, rect.yMax()}),
               map.Apply({rect.xMax(), rect.yMax()}), map.Apply({rect.xMax(), rect.y})};
}
}  // namespace

bool Canvas::GetScreenFrame(const GameObject& element, RenderSize screen, UiRect& ownRect,
                            UiAffine& toScreen) {
    return RootFrame(element, screen, true, ownRect, toScreen);
}

bool Canvas::GetRootCorners(const GameObject& element, RenderSize screen, std::array<Vector2, 4>& corners) {
    UiRect rect;
    UiAffine map;
    if (!RootFrame(element, screen, false, rect, map)) return false;
    Corners(rect, map, corners);
    return true;
}

bool Canvas::GetScreenCorners(const GameObject& element, RenderSize screen, std::array<Vector2, 4>& corners) {
    UiRect rect;
    UiAffine toScreen;
    if (!GetScreenFrame(element, screen, rect, toScreen)) return false;
    Corners(rect, toScreen, corners);
    return true;
}

}  // namespace engine
