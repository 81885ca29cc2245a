#pragma once
// Whether a label is drawn in a frame read back from the renderer: where its letters stand,
// between 2 % and 70 % of the pixels are near its text colour and the rest differ from them
// (letters on a background, not a flat block and not nothing).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "Pixels.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/math/Vector2.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"

namespace e2e {

// Where the letters of `go`'s label stand, in window pixels (x right, y up), from the corners
// of its rectangle on screen: narrowed for a one-line label to its preferred size at the place
// its alignment puts it.
struct LetterBox {
    float left, right, bottom, top;
};
inline LetterBox LettersOf(const engine::GameObject& go, const std::array<engine::Vector2, 4>& c) {
    const engine::Text* text = go.GetComponent<engine::Text>();
    LetterBox box{std::min(c[0].x, c[2].x), std::max(c[0].x, c[2].x), std::min(c[0].y, c[2].y),
                  std::max(c[0].y, c[2].y)};
    if (!text || text->wrap) return box;
    const float scale = (box.right - box.left) / go.GetComponent<engine::RectTransform>()->sizeDelta.x;
    const float w = std::min(box.right - box.left, text->preferredWidth() * scale);
    const float h = std::min(box.top - box.bottom, text->preferredHeight() * scale);
    const int horizontal = static_cast<int>(text->alignment) % 3,
              vertical = static_cast<int>(text->alignment) / 3;
    box.left = horizontal == 0 ? box.left : horizontal == 1 ? (box.left + box.right - w) / 2 : box.right - w;
    box.right = box.left + w;
    box.top = vertical == 0 ? box.top : vertical == 1 ? (box.top + box.bottom + h) / 2 : box.bottom + h;
    box.bottom = box.top - h;
    return box;
}

inline void ExpectInked(const engine::PixelBuffer& frame, const engine::Text& text, const LetterBox& box) {
    const int width = frame.width, height = frame.height;
    const int x0 = std::clamp(static_cast<int>(box.left), 0, width - 1);
    const int x1 = std::clamp(static_cast<int>(box.right), 0, width);
    const int y0 = std::clamp(height - static_cast<int>(box.top), 0, height - 1);
    const int y1 = std::clamp(height - static_cast<int>(box.bottom), 0, height);
    ASSERT_GT(x1 - x0, 4);
    ASSERT_GT(y1 - y0, 4);
    const Rgb ink{static_cast<int>(text.color.r * 255), static_cast<int>(text.color.g * 255),
                  static_cast<int>(text.color.b * 255)};
    int inked = 0, total = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            ++total;
            if (Near(At(frame, x, y), ink, 40)) ++inked;
        }
    EXPECT_GT(inked * 50, total) << inked << " of " << total << " pixels in the label's colour";
    EXPECT_LT(inked * 100, total * 70) << "a block, not letters";
}

}  // namespace e2e
