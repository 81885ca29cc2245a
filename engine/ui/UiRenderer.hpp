#pragma once
// Turns a canvas's tree into triangles: images as quads (rounded ones shaped in the shader),
// text labels as one quad per glyph from the glyph atlas. Walks in hierarchy order, skips
// inactive objects and disabled graphics (their children still draw), hides everything below
// a disabled Canvas, and multiplies colours by the alpha of every enabled CanvasGroup above.
// Below an enabled RectMask everything is cut to the mask's rectangle (a scissor done on the
// geometry: quads are trimmed with their texture coordinates, so a half-hidden row or glyph
// shows its visible part); a quad that a rotation turned off the axes is kept or dropped whole.
// Pure geometry: it runs the same with or without a GPU.
#include <optional>

#include "engine/render/GlyphAtlas.hpp"
#include "engine/render/RenderFrame.hpp"
#include "engine/ui/Canvas.hpp"

namespace engine {

class Image;
class Text;

class UiRenderer {
public:
    // Corner radius of rounded images, in canvas units (at most half the shorter side).
    static constexpr float kCornerRadius = 16;

    explicit UiRenderer(GlyphAtlas& atlas) : atlas_(atlas) {}

    // Appends `canvas`'s geometry to `out` for a window of `screen` pixels.
    void Build(const Canvas& canvas, RenderSize screen, UiDrawList& out);

private:
    void Element(const GameObject& object, const UiRect& rect, const UiAffine& toOut, float alpha,
                 UiDrawList& out);
    void DrawImage(const Image& image, const UiRect& rect, const UiAffine& toOut, float alpha,
                   UiDrawList& out);
    void DrawText(const Text& text, const UiRect& rect, const UiAffine& toOut, float alpha, UiDrawList& out);
    // One quad. `corners` are in output space: bottom left, bottom right, top right, top left.
    void Quad(UiDrawList& out, const Vector2 (&corners)[4], float u0, float v0, float u1, float v1,
              const Color& color, UiFill fill, const std::shared_ptr<const Texture>& texture,
              const UiRect& local = {}, float radius = 0);

    // The mask rectangle in output space: min and max corners.
    struct Clip {
        float x0, y0, x1, y1;
    };

    GlyphAtlas& atlas_;
    std::optional<Clip> clip_;
    float pixelScale_ = 1;   // window pixels per canvas unit of the canvas being built
    bool snapText_ = false;  // screen canvases: glyphs on whole pixels where nothing scales them
};

}  // namespace engine
