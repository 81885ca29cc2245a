#pragma once
// A text label. Rich text: "<color=#RRGGBB>...</color>" spans recolour parts of the text.
// Preferred sizes are measured from the game's font file, the same way headless and in
// the window, so layouts agree in tests.
#include <string>
#include <utility>

#include "engine/ui/Graphic.hpp"

namespace engine {

// What lies under a label's letters to keep them readable on any background.
enum class TextEffect { None, Outline, Shadow };

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text final : public Graphic {
public:
    Text() { raycastTarget = false; }

    const std::string& text() const { return text_; }
    void setText(std::string value) { text_ = std::move(value); }

    float fontSize = 24;  // pixels per em
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool richText = true;
    bool wrap = false;  // wrap at the rectangle's width
    // An outline on eight sides or a soft shadow below right, `effectDistance` output pixels
    // out, in `effectColor` (its alpha times the letter's); sizes are unchanged by it.
    TextEffect effect = TextEffect::None;
    Color effectColor{0, 0, 0, 0.85f};
    float effectDistance = 2;

    // Width of the longest line and height of all lines, in pixels, without wrapping.
    float preferredWidth() const;
    float preferredHeight() const;

private:
    std::string text_;
};

}  // namespace engine
