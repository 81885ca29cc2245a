#include "engine/ui/RichText.hpp"

#include <cstdint>

namespace engine {
namespace {

constexpr std::string_view kOpenPrefix = "<color=#";
constexpr std::string_view kClose = "</color>";

struct Tag {
    size_t begin = 0, end = 0;   // byte range in the text
    std::optional<Color> color;  // set: an opening tag; none: a closing tag
    bool matched = false;
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The colour of "RRGGBB" or "RRGGBBAA"; none when a character is not a hex digit.
std::optional<Color> ParseHexColor(std::string_view hex) {
    float channels[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        const int high = HexDigit(hex[2 * i]), low = HexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return Color(channels[0], channels[1], channels[2], channels[3]);
}

// The well-formed tag starting at `at` (which holds '<'), if there is one.
std::optional<Tag> TagAt(std::string_view text, size_t at) {
    const std::string_view rest = text.substr(at);
    if (rest.starts_with(kClose)) return Tag{at, at + kClose.size(), std::nullopt};
    if (!rest.starts_with(kOpenPrefix)) return std::nullopt;
    const size_t digits = rest.find('>', kOpenPrefix.size());
    if (digits == std::string_view::npos) return std::nullopt;
    const size_t count = digits - kOpenPrefix.size();
    if (count != 6 && count != 8) return std::nullopt;
    std::optional<Color> color = ParseHexColor(rest.substr(kOpenPrefix.size(), count));
    if (!color) return std::nullopt;
    return Tag{at, at + digits + 1, color};
}

// Every well-formed tag of the text, with the pairs of an opening and its closing tag marked
// as matched (innermost first, like brackets). Unmatched tags stay literal text.
std::vector<Tag> FindTags(std::string_view text) {
    std::vector<Tag> tags;
    std::vector<size_t> open;
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at)) {
        std::optional<Tag> tag = TagAt(text, at);
        if (!tag) {
            ++at;
            continue;
        }
        at = tag->end;
        if (tag->color) {
            open.push_back(tags.size());
        } else if (!open.empty()) {
            tags[open.back()].matched = true;
            tag->matched = true;
            open.pop_back();
        }
        tags.push_back(*tag);
    }
    return tags;
}

}  // namespace

std::vector<RichText::Span> RichText::Parse(std::string_view text) {
    std::vector<Span> spans;
    std::vector<Color> colors;  // colours of the spans open at this point, innermost last
    auto append = [&](std::string_view piece) {
        if (piece.empty()) return;
        std::optional<Color> color;
        if (!colors.empty()) color = colors.back();
        if (!spans.empty() && spans.back().color == color)
            spans.back().text += piece;
        else
            spans.push_back({std::string(piece), color});
    };

    size_t done = 0;
    for (const Tag& tag : FindTags(text)) {
        if (!tag.matched) continue;  // literal: taken with the text around it
        append(text.substr(done, tag.begin - done));
        if (tag.color)
            colors.push_back(*tag.color);
        else
            colors.pop_back();
        done = tag.end;
    }
    append(text.substr(done));
    return spans;
}

std::string RichText::Strip(std::string_view text) {
    std::string plain;
    for (const Span& span : Parse(text)) plain += span.text;
    return plain;
}

}  // namespace engine
