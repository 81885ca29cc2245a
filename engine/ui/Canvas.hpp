#pragma once
// The root of a drawn UI tree. Every UI element below it is laid out from its RectTransform
// inside its parent's rectangle, and drawn in hierarchy order (a later sibling on top).
//
// A screen canvas covers the window. Its units are reference pixels: the canvas is scaled so
// that `referenceResolution` fits the window, blending the width and height ratios by
// `matchWidthOrHeight` (0 follows the width, 1 the height), so a layout made for 1920x1080
// keeps its proportions at any window size. UseReferenceLayout sets the interface's standard
// scaling: 1280x720, width and height blended evenly.
//
// Touch targets and dp: a dp (density-independent pixel) is 1/160 inch, and controls a finger
// presses are at least 48 dp across. A phone held sideways is at least 360 dp high (its pixels
// per dp grow with its density: 720 px at 2 px/dp, 1080 px at 3), so with the standard scaling
// one dp is at most `kUnitsPerDp` = 2 canvas units on a 16:9 phone, and less on a wider one
// (the width pulls the scale up). `kMinTouchTarget` (96 units) therefore covers 48 dp on every
// such phone and tablet; on a desktop the same 96 units are 96 px at 720p and 288 px at 4K. A world canvas is
// a flat panel in the scene: its own RectTransform gives its size in canvas pixels around its pivot, each
// pixel is `worldScale` units, and its Transform places it (its forward axis points away from the side it is
// read from).
//
// Units and axes: canvas pixels, x right, y up. Layout of one element in its parent's
// rectangle (the Unity-style rect rules the scene's values are written for):
//   anchor box  = parent.min + anchorMin * parent.size  ..  parent.min + anchorMax * parent.size
//   size        = anchor box size + sizeDelta
//   pivot point = the anchor box's point at `pivot` + anchoredPosition
//   rectangle   = pivot point - pivot * size, of that size
// The element's Transform local scale and rotation act about its pivot point and carry over
// to its children; its Transform position is not used.
#include <array>
#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/render/Renderer.hpp"

namespace engine {

class GameObject;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

// A rectangle of UI units: lower-left corner and size, y up.
struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool operator==(const UiRect&) const = default;
};

// A 2D affine map: p -> origin + axisX * p.x + axisY * p.y.
struct UiAffine {
    Vector2 axisX{1, 0};
    Vector2 axisY{0, 1};
    Vector2 origin{0, 0};

    Vector2 Apply(const Vector2& p) const { return origin + axisX * p.x + axisY * p.y; }
    // This map applied after `inner`.
    UiAffine operator*(const UiAffine& inner) const {
        return {axisX * inner.axisX.x + axisY * inner.axisX.y, axisX * inner.axisY.x + axisY * inner.axisY.y,
                Apply(inner.origin)};
    }
};

class Canvas final : public Component {
public:
    Canvas();

    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Vector2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 1;
    // Screen canvases are drawn by ascending order, then in the order they were made.
    int sortingOrder = 0;
    float worldScale = 0.001f;  // world units per canvas pixel (world canvases)

    // Canvas units per dp under the standard scaling on a 16:9 phone (see the file comment).
    static constexpr float kUnitsPerDp = 2;
    // Smallest side of a control that a finger presses, in canvas units: 48 dp.
    static constexpr float kMinTouchTarget = 48 * kUnitsPerDp;
    // The standard scaling of the game's interface: 1280x720, width and height blended evenly.
    void UseReferenceLayout() {
        referenceResolution = {1280, 720};
        matchWidthOrHeight = 0.5f;
    }

    // Window pixels per canvas unit on a screen of `screen` pixels; 1 for a world canvas.
    float ScaleFactor(RenderSize screen) const;
    // The canvas's own rectangle in its own units, around its pivot (the origin).
    UiRect RootRect(RenderSize screen) const;
    // From the canvas's own units to what the canvas is drawn in: window pixels (origin at
    // the bottom left) for a screen canvas, canvas pixels on its plane for a world canvas.
    UiAffine RootTransform(RenderSize screen) const;
    // Creation sequence number, for a stable drawing order.
    uint64_t creationOrder() const { return creationOrder_; }

    // The rectangle `rt` lays out inside `parent`, in the parent's units.
    static UiRect LayoutRect(const RectTransform& rt, const UiRect& parent);
    // The rectangle of `element` in its own units (around its pivot) and the map from those
    // units to its parent's, with the element's local scale and rotation. An object without
    // a RectTransform fills its parent and adds no transform.
    static void ElementFrame(const GameObject& element, const UiRect& parent, UiRect& ownRect,
                             UiAffine& toParent);

    // The nearest Canvas at or above `object` with no Canvas above it; null when none.
    static Canvas* RootCanvasOf(const GameObject& object);
    // Corners of `element`'s rectangle in window pixels (x right, y up), in the order
    // bottom left, top left, top right, bottom right, for a screen of `screen` pixels.
    // False when the element is not below a screen canvas.
    static bool GetScreenCorners(const GameObject& element, RenderSize screen,
                                 std::array<Vector2, 4>& corners);
    // The rectangle of `element` in its own canvas units, around its pivot (its size is its
    // laid-out size), and the map from those units to window pixels. False when the element
    // is not below a screen canvas.
    static bool GetScreenFrame(const GameObject& element, RenderSize screen, UiRect& ownRect,
                               UiAffine& toScreen);
    // As GetScreenCorners, for an element below any root canvas: window pixels for a screen
    // canvas, the world canvas's own pixels on its plane (origin at its pivot) for a world one.
    // False when the element is below no canvas.
    static bool GetRootCorners(const GameObject& element, RenderSize screen, std::array<Vector2, 4>& corners);

private:
    uint64_t creationOrder_;
};

}  // namespace engine
