/*
 * Walks a canvas depth first and appends vertices, indices and texture batches to a draw list.
 * Build sets the state that the whole walk shares (clip_, pixelScale_, snapText_) and starts
 * Element at the root. Element narrows the clip, draws the object's own graphics, recurses into
 * its children and puts the clip back. DrawImage and DrawText reduce their graphic to quads, and
 * Quad alone applies the clip and writes to the vertex, index and batch lists. The order of the
 * list is the order of drawing, so the order of these steps decides what covers what.
 */
#include "engine/ui/UiRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Font.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RichText.hpp"
#include "engine/ui/Text.hpp"

namespace engine {
namespace {

// Upper bound of the pixel size at which DrawText asks the atlas for glyphs, however large the
// font size or the canvas scale.
constexpr int kMaxGlyphPixels = 512;

// Half-open byte offsets into the shown text. Lines are kept as offsets and not as copies, so that
// a glyph can be traced back to its colour run.
struct ByteRange {
    size_t begin, end;
};

// Splits [begin, end) of `text` greedily at spaces so that each piece fits `maxWidth`; a
// word wider than that stays whole on a line of its own. The space a line breaks at is
// dropped.
void WrapLine(const Font& font, std::string_view text, ByteRange line, float size, float maxWidth,
              std::vector<ByteRange>& out) {
    size_t start = line.begin;
    // Each round cuts one piece off the front. With room for "aa bb", the text "aa bb cc" yields
    // [0,5) and then, starting past the space, [6,8). The start moves at least one byte per round,
    // so the loop ends.
    while (start < line.end) {
        auto width = [&](size_t end) { return font.MeasureWidth(text.substr(start, end - start), size); };
        if (width(line.end) <= maxWidth) break;
        // The last space before which the text still fits; failing that, the first space.
        size_t breakAt = std::string_view::npos;
        for (size_t p = start; p < line.end; ++p) {
            if (text[p] != ' ') continue;
            if (width(p) <= maxWidth) {
                breakAt = p;
                continue;
            }
            // Reached at the first space that no longer fits. If no earlier space fitted, the word
            // before this one is too wide by itself and is cut off here whole.
            if (breakAt == std::string_view::npos) breakAt = p;
            break;
        }
        // No space is left to break at: the rest is one wide word, which the last line of the
        // function emits uncut.
        if (breakAt == std::string_view::npos) break;
        out.push_back({start, breakAt});
        start = breakAt + 1;
    }
    // The second condition keeps an empty line as an empty piece, so blank lines still take up
    // height. Text that ended in the space just dropped adds no further piece.
    if (start < line.end || start == line.begin) out.push_back({start, std::max(start, line.end)});
}

}  // namespace

void UiRenderer::Build(const Canvas& canvas, RenderSize screen, UiDrawList& out) {
    const GameObject& root = canvas.gameObject();
    if (!canvas.enabled() || !root.activeInHierarchy()) return;
    // The root's own groups are multiplied in here, because Element only looks at the groups of
    // children and expects its `alpha` to include those of the object it is given.
    float alpha = 1;
    for (const CanvasGroup* g : root.GetComponents<CanvasGroup>())
        if (g->enabled()) alpha *= g->alpha;
    if (alpha <= 0) return;
    out.worldSpace = canvas.renderMode == RenderMode::WorldSpace;
    // The three members below are read throughout the walk, so they have to be set before Element
    // runs. Without the reset a canvas could start with a clip that is not its own.
    clip_.reset();
    pixelScale_ = canvas.ScaleFactor(screen);
    snapText_ = !out.worldSpace;
    Element(root, canvas.RootRect(screen), canvas.RootTransform(screen), alpha, out);
}

void UiRenderer::Element(const GameObject& object, const UiRect& rect, const UiAffine& toOut, float alpha,
                         UiDrawList& out) {
    // Kept so that the mask of this object ends with its subtree.
    const std::optional<Clip> outerClip = clip_;
    if (const RectMask* mask = object.GetComponent<RectMask>(); mask && mask->enabled()) {
        // All four corners are transformed, since a rotation can make any of them the extreme one.
        // The clip is their bounding box in output space.
        const Vector2 a = toOut.Apply({rect.x, rect.y}), b = toOut.Apply({rect.xMax(), rect.yMax()});
        const Vector2 c = toOut.Apply({rect.x, rect.yMax()}), d = toOut.Apply({rect.xMax(), rect.y});
        Clip own{std::min({a.x, b.x, c.x, d.x}), std::min({a.y, b.y, c.y, d.y}),
                 std::max({a.x, b.x, c.x, d.x}), std::max({a.y, b.y, c.y, d.y})};
        // Nested masks only narrow: an outer 0..100 and an own 50..150 leave 50..100.
        if (clip_)
            own = {std::max(own.x0, clip_->x0), std::max(own.y0, clip_->y0), std::min(own.x1, clip_->x1),
                   std::min(own.y1, clip_->y1)};
        // Returning here needs no restore, as clip_ has not been changed yet.
        if (own.x1 <= own.x0 || own.y1 <= own.y0) return;  // nothing below it shows
        clip_ = own;
    }
    // The object's own graphics go into the list before its children, so the children are drawn
    // over them.
    for (const auto& component : object.components()) {
        if (!component->enabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(component.get()))
            DrawImage(*image, rect, toOut, alpha, out);
        else if (const auto* text = dynamic_cast<const Text*>(component.get()))
            DrawText(*text, rect, toOut, alpha, out);
    }
    for (const Transform* childTransform : object.transform().children()) {
        const GameObject& child = childTransform->gameObject();
        // activeSelf is enough: Build checked the root's whole ancestry, and the walk descends
        // only through active objects.
        if (!child.activeSelf()) continue;
        if (const Canvas* nested = child.GetComponent<Canvas>(); nested && !nested->enabled()) continue;
        // A fresh copy for each child, so one child's groups do not fade its siblings. Groups
        // multiply on the way down: 0.5 inside 0.5 gives 0.25.
        float childAlpha = alpha;
        for (const CanvasGroup* g : child.GetComponents<CanvasGroup>())
            if (g->enabled()) childAlpha *= g->alpha;
        if (childAlpha <= 0) continue;  // nothing below a transparent group can show
        UiRect own;
        UiAffine toParent;
        Canvas::ElementFrame(child, rect, own, toParent);
        // The product applies toParent first and then toOut, taking the child's units through the
        // parent's to output space.
        Element(child, own, toOut * toParent, childAlpha, out);
    }
    // Without this the siblings that follow would be cut by this object's mask.
    clip_ = outerClip;
}

void UiRenderer::DrawImage(const Image& image, const UiRect& rect, const UiAffine& toOut, float alpha,
                           UiDrawList& out) {
    Color color = image.color;
    color.a *= alpha;
    // Only a size of exactly zero is skipped. Negative sizes are drawn, which is why the radius is
    // worked out from absolute sizes.
    if (color.a <= 0 || rect.width == 0 || rect.height == 0) return;
    // A 100 by 20 rectangle gets min(16, 10) = 10, so the arcs of two corners on one side never
    // overlap.
    const float radius =
        image.rounded
            ? std::min(kCornerRadius, 0.5f * std::min(std::fabs(rect.width), std::fabs(rect.height)))
            : 0;
    const Vector2 corners[4] = {toOut.Apply({rect.x, rect.y}), toOut.Apply({rect.xMax(), rect.y}),
                                toOut.Apply({rect.xMax(), rect.yMax()}), toOut.Apply({rect.x, rect.yMax()})};
    // v runs from 1 at the bottom edge to 0 at the top. `rect` goes along untransformed, so the
    // corner shape is measured in the element's own units.
    Quad(out, corners, 0, 1, 1, 0, color, image.sprite ? UiFill::Texture : UiFill::Solid, image.sprite, rect,
         radius);
}

void UiRenderer::DrawText(const Text& text, const UiRect& rect, const UiAffine& toOut, float alpha,
                          UiDrawList& out) {
    const std::shared_ptr<const Font> font = Font::Default();
    const float size = text.fontSize;
    if (!font || size <= 0 || text.text().empty()) return;

    // The text as shown, and where each colour run of it ends.
    struct Run {
        // Exclusive byte offset in `shown`: spans "ab" and "cd" end at 2 and 4, so byte 2 already
        // has the second colour. No colour means the label's own.
        size_t end;
        std::optional<Color> color;
    };
    std::string shown;
    std::vector<Run> runs;
    if (text.richText) {
        for (const RichText::Span& span : RichText::Parse(text.text())) {
            shown += span.text;
            runs.push_back({shown.size(), span.color});
        }
    } else {
        shown = text.text();
        runs.push_back({shown.size(), std::nullopt});
    }
    const std::string_view all = shown;

    std::vector<ByteRange> lines;
    // Splits at line breaks first and wraps each part separately. A trailing break leaves a last
    // empty line, which counts towards the block's height.
    for (size_t start = 0;;) {
        const size_t end = std::min(all.find('\n', start), all.size());
        if (text.wrap && rect.width > 0)
            WrapLine(*font, all, {start, end}, size, rect.width, lines);
        else
            lines.push_back({start, end});
        if (end == all.size()) break;
        start = end + 1;
    }

    // Relies on the order of TextAlignment, three columns by three rows: MiddleRight is 5, giving
    // 5 % 3 = 2 (right) and 5 / 3 = 1 (middle). Reordering the enum would misplace labels.
    const auto horizontal = static_cast<int>(text.alignment) % 3;  // left, centre, right
    const auto vertical = static_cast<int>(text.alignment) / 3;    // upper, middle, lower
    const float lineHeight = font->LineHeight(size);
    const float blockHeight = lineHeight * static_cast<float>(lines.size());
    // Upper edge of the block, with y pointing up. Two lines of height 30 in a rectangle from 0 to
    // 100 start at 100, 80 or 60 for upper, middle and lower.
    const float top = vertical == 0   ? rect.yMax()
                      : vertical == 1 ? rect.center().y + blockHeight * 0.5f
                                      : rect.y + blockHeight;
    const float ascent = font->Ascent(size);

    // Glyphs are rasterised at the size they cover on screen (without element scale tweens,
    // which would otherwise make a new set of glyphs every frame) and placed in canvas units.
    const int rasterSize = std::clamp(static_cast<int>(std::lround(size * pixelScale_)), 1, kMaxGlyphPixels);
    // Brings glyph measures back to canvas units: size 24 at scale 1.5 is rasterised at 36, so one
    // raster pixel is 24 / 36 of a unit.
    const float unitsPerRasterPixel = size / static_cast<float>(rasterSize);
    // Holds only while the transform is the plain canvas scale, without rotation, skew or an
    // element's own scale. The translation is not tested, so moved labels still snap.
    const bool snap = snapText_ && std::fabs(toOut.axisX.x - pixelScale_) < 1e-4f &&
                      std::fabs(toOut.axisX.y) < 1e-6f && std::fabs(toOut.axisY.x) < 1e-6f &&
                      std::fabs(toOut.axisY.y - pixelScale_) < 1e-4f;

    // Every glyph's quad first, so that an outline or a shadow is laid under the whole text
    // before any fill: a neighbour's outline never covers a letter.
    struct GlyphQuad {
        Vector2 corners[4];
        float u0, v0, u1, v1;
        Color color;
    };
    std::vector<GlyphQuad> quads;
    // Declared outside the line loop because the offsets run on from line to line; it only moves
    // forward.
    size_t run = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view line = all.substr(lines[i].begin, lines[i].end - lines[i].begin);
        const float width = font->MeasureWidth(line, size);
        const float left = horizontal == 0   ? rect.x
                           : horizontal == 1 ? rect.center().x - width * 0.5f
                                             : rect.xMax() - width;
        const float baseline = top - ascent - lineHeight * static_cast<float>(i);
        for (const Font::PlacedGlyph& placed : font->LayoutLine(line, size)) {
            // byteOffset counts from the start of the line, while the runs count from the start of
            // the whole text.
            const size_t at = lines[i].begin + placed.byteOffset;
            while (run + 1 < runs.size() && at >= runs[run].end) ++run;
            const GlyphAtlas::Entry* glyph = atlas_.Find(*font, placed.glyph, rasterSize);
            // Glyphs with nothing to draw need no quad; the positions of the others come from
            // LayoutLine and do not depend on it.
            if (!glyph || glyph->width == 0) continue;
            Color color = text.color;
            // A span replaces the label's colour but keeps its transparency: a span alpha of 1 in
            // a label of 0.5 stays at 0.5.
            if (const auto& spanColor = runs[run].color)
                color = {spanColor->r, spanColor->g, spanColor->b, spanColor->a * text.color.a};
            color.a *= alpha;
            if (color.a <= 0) continue;

            GlyphQuad& q = quads.emplace_back();
            q.u0 = glyph->u0;
            // The v pair is swapped because a quad starts at its bottom edge, which takes the
            // entry's v1.
            q.v0 = glyph->v1;
            q.u1 = glyph->u1;
            q.v1 = glyph->v0;
            q.color = color;
            Vector2* corners = q.corners;
            if (snap) {
                Vector2 pen = toOut.Apply({left + placed.x, baseline});
                // The pen is rounded, not each corner, so a glyph keeps its exact raster size: a
                // pen at 100.4 with left 2 and width 10 covers 102 to 112, one texel per pixel.
                pen = {std::round(pen.x), std::round(pen.y)};
                const float x0 = pen.x + static_cast<float>(glyph->left),
                            x1 = x0 + static_cast<float>(glyph->width);
                const float y1 = pen.y + static_cast<float>(glyph->top),
                            y0 = y1 - static_cast<float>(glyph->height);
                corners[0] = {x0, y0};
                corners[1] = {x1, y0};
                corners[2] = {x1, y1};
                corners[3] = {x0, y1};
            } else {
                // Here the corners are built in canvas units and transformed one by one, so the
                // glyph turns and scales with its element.
                const float x0 = left + placed.x + static_cast<float>(glyph->left) * unitsPerRasterPixel;
                const float x1 = x0 + static_cast<float>(glyph->width) * unitsPerRasterPixel;
                const float y1 = baseline + static_cast<float>(glyph->top) * unitsPerRasterPixel;
                const float y0 = y1 - static_cast<float>(glyph->height) * unitsPerRasterPixel;
                corners[0] = toOut.Apply({x0, y0});
                corners[1] = toOut.Apply({x1, y0});
                corners[2] = toOut.Apply({x1, y1});
                corners[3] = toOut.Apply({x0, y1});
            }
        }
    }

    // The effect: copies of each glyph in the effect colour, moved by whole output pixels. An
    // outline rings the letter on eight sides; a soft shadow lies below and to the right, its
    // edge faded by a second, fainter copy further out.
    struct Offset {
        Vector2 by;
        float alpha;
    };
    std::vector<Offset> offsets;
    // At least one output pixel; at zero the copies would lie exactly under the letters.
    const float d = std::max(1.0f, text.effectDistance);
    if (text.effect == TextEffect::Outline) {
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx || dy)
                    offsets.push_back({{static_cast<float>(dx) * d, static_cast<float>(dy) * d}, 1});
    } else if (text.effect == TextEffect::Shadow) {
        // Down is negative y in output space. A distance of 2 gives copies at (2,-2) and (3,-3),
        // the second at 0.45 of the strength.
        offsets.push_back({{d, -d}, 1});
        offsets.push_back({{d * 1.5f, -d * 1.5f}, 0.45f});
    }
    // One offset at a time over the whole text, and the fills only after all of them.
    for (const Offset& offset : offsets)
        for (const GlyphQuad& q : quads) {
            Color shade = text.effectColor;
            shade.a *= offset.alpha * q.color.a;  // fades with the letter it lies under
            if (shade.a <= 0) continue;
            const Vector2 moved[4] = {q.corners[0] + offset.by, q.corners[1] + offset.by,
                                      q.corners[2] + offset.by, q.corners[3] + offset.by};
            Quad(out, moved, q.u0, q.v0, q.u1, q.v1, shade, UiFill::Glyph, atlas_.texture());
        }
    for (const GlyphQuad& q : quads)
        Quad(out, q.corners, q.u0, q.v0, q.u1, q.v1, q.color, UiFill::Glyph, atlas_.texture());
}

// Works in three steps: trims the quad to the clip, chooses the batch it belongs to, then appends
// four vertices and six indices. A quad that is dropped returns before anything is written, so the
// lists stay consistent.
void UiRenderer::Quad(UiDrawList& out, const Vector2 (&corners)[4], float u0, float v0, float u1, float v1,
                      const Color& color, UiFill fill, const std::shared_ptr<const Texture>& texture,
                      const UiRect& local, float radius) {
    // Cut to the mask: on each axis the part of the quad inside the clip, as fractions of the
    // quad's sides, applied to positions, texture coordinates and the local corner positions.
    float t0 = 0, t1 = 1, s0 = 0, s1 = 1;  // along the bottom edge and along the left edge
    if (clip_) {
        float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
        for (const Vector2& c : corners) {
            minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
            minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
        }
        // A quad that merely touches the clip's edge shows nothing and counts as outside.
        if (maxX <= clip_->x0 || minX >= clip_->x1 || maxY <= clip_->y0 || minY >= clip_->y1) return;
        const bool axisAligned = corners[0].y == corners[1].y && corners[3].y == corners[2].y &&
                                 corners[0].x == corners[3].x && corners[1].x == corners[2].x;
        // Finds which part of a side lies in the clip: a side from 100 to 200 against 150..400
        // gives 0.5 and 3, kept as 0.5..1. A mirrored side runs from high to low and yields the
        // two fractions the other way round, hence the swap. A side of no length keeps 0..1, which
        // avoids dividing by zero.
        auto cut = [](float from, float to, float low, float high, float& f0, float& f1) {
            if (from == to) return;
            float a = (low - from) / (to - from), b = (high - from) / (to - from);
            if (a > b) std::swap(a, b);
            f0 = std::max(0.0f, a);
            f1 = std::min(1.0f, b);
        };
        if (axisAligned) {
            cut(corners[0].x, corners[1].x, clip_->x0, clip_->x1, t0, t1);
            cut(corners[0].y, corners[3].y, clip_->y0, clip_->y1, s0, s1);
            if (t1 <= t0 || s1 <= s0) return;
        }
    }
    const auto along = [](float a, float b, float f) { return a + (b - a) * f; };
    const Vector2 p00 = corners[0], p10 = corners[1], p01 = corners[3];
    // Fractions for each vertex in the order of `corners`: `ts` along the bottom edge, `ss` along
    // the left edge.
    const float ts[4] = {t0, t1, t1, t0};
    const float ss[4] = {s0, s0, s1, s1};

    // Solid quads sample nothing, so they join whatever batch is open.
    const std::shared_ptr<const Texture> batchTexture = fill == UiFill::Solid ? nullptr : texture;
    // A new batch starts only when two different textures meet; an open batch without a texture
    // takes on the first one that arrives. Solid, glyph, solid make one batch, and a sprite after
    // them opens a second.
    if (out.batches.empty() ||
        (batchTexture && out.batches.back().texture && out.batches.back().texture != batchTexture))
        out.batches.push_back({static_cast<uint32_t>(out.indices.size()), 0, batchTexture});
    else if (batchTexture && !out.batches.back().texture)
        out.batches.back().texture = batchTexture;
    out.batches.back().indexCount += 6;

    // Indices count from the start of the whole vertex list, which may already hold other
    // geometry.
    const auto base = static_cast<uint32_t>(out.vertices.size());
    const Vector2 centre = local.center();
    const Vector2 localCorners[4] = {
        {local.x, local.y}, {local.xMax(), local.y}, {local.xMax(), local.yMax()}, {local.x, local.yMax()}};
    for (int i = 0; i < 4; ++i) {
        UiVertex v;
        // Unclipped, ts and ss are 0 or 1 and these are the corners themselves.
        v.x = p00.x + (p10.x - p00.x) * ts[i] + (p01.x - p00.x) * ss[i];
        v.y = p00.y + (p10.y - p00.y) * ts[i] + (p01.y - p00.y) * ss[i];
        // Without a clip the corners are copied, which spares them the rounding of the
        // interpolation.
        if (!clip_) {
            v.x = corners[i].x;
            v.y = corners[i].y;
        }
        // The texture coordinates use the same fractions as the positions, so trimming cuts the
        // picture and does not squeeze it.
        v.u = along(u0, u1, ts[i]);
        v.v = along(v0, v1, ss[i]);
        v.r = color.r;
        v.g = color.g;
        v.b = color.b;
        v.a = color.a;
        // The local position is trimmed too, but the half sizes below stay those of the full
        // rectangle. With the left half of a 100 wide image cut off, localX starts at 0 and
        // halfWidth is still 50, so the rounded corners keep their place.
        v.localX = along(localCorners[0].x, localCorners[1].x, ts[i]) - centre.x;
        v.localY = along(localCorners[0].y, localCorners[3].y, ss[i]) - centre.y;
        v.halfWidth = std::fabs(local.width) * 0.5f;
        v.halfHeight = std::fabs(local.height) * 0.5f;
        v.radius = radius;
        v.fill = static_cast<float>(fill);
        out.vertices.push_back(v);
    }
    // Two triangles that share the diagonal from bottom left to top right; the six indices match
    // the count added to the batch above.
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) out.indices.push_back(base + i);
}

}  // namespace engine
