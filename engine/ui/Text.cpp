#include "engine/ui/Text.hpp"

#include <algorithm>

#include "engine/ui/Font.hpp"
#include "engine/ui/RichText.hpp"

namespace engine {
namespace {

// The text as it is shown: markup removed when the label reads rich text.
std::string ShownText(const std::string& text, bool richText) {
    return richText ? RichText::Strip(text) : text;
}

}  // namespace

float Text::preferredWidth() const {
    const auto font = Font::Default();
    if (!font) return 0;
    const std::string shown = ShownText(text_, richText);
    const std::string_view all = shown;
    float widest = 0;
    for (size_t start = 0;;) {
        const size_t end = all.find('\n', start);
        widest = std::max(widest, font->MeasureWidth(all.substr(start, end - start), fontSize));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return widest;
}

float Text::preferredHeight() const {
    const auto font = Font::Default();
    if (!font) return 0;
    // Markup never holds a line break, so the lines can be counted in the raw text.
    const auto lines = std::count(text_.begin(), text_.end(), '\n') + 1;
    return static_cast<float>(lines) * font->LineHeight(fontSize);
}

}  // namespace engine
