#pragma once
// The rich-text markup of UI labels: "<color=#RRGGBB>" or "<color=#RRGGBBAA>" opens a
// coloured span and "</color>" closes the innermost one, so nested spans restore the outer
// colour. A tag is markup only when it is well formed and has its partner: an opening tag
// never closed, a closing tag with nothing open, other tag names and malformed tags are all
// literal text and are shown (and measured) as written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.hpp"

namespace engine {

class RichText {
public:
    struct Span {
        std::string text;
        std::optional<Color> color;  // none: the label's own colour

        bool operator==(const Span&) const = default;
    };

    // The text cut into runs of one colour, tags removed, in order. Neighbouring runs differ
    // in colour and none is empty; an empty input gives no spans.
    static std::vector<Span> Parse(std::string_view text);
    // The text as shown: every markup tag removed, literal text kept.
    static std::string Strip(std::string_view text);
};

}  // namespace engine
