// The rich-text markup of labels. The spans are the shown text cut by colour: together they
// are exactly what Strip shows, none is empty, neighbours differ in colour, and a text without
// '<' is one uncoloured span of itself.
#include <string>
#include <string_view>

#include "engine/ui/RichText.hpp"
#include "fuzz/support/FuzzSupport.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<engine::RichText::Span> spans = engine::RichText::Parse(text);
    const std::string shown = engine::RichText::Strip(text);

    std::string joined;
    for (size_t i = 0; i < spans.size(); ++i) {
        FUZZ_CHECK(!spans[i].text.empty(), "an empty span");
        if (i > 0) FUZZ_CHECK(spans[i].color != spans[i - 1].color, "neighbouring spans of one colour");
        joined += spans[i].text;
    }
    FUZZ_CHECK(joined == shown, "the spans are not the stripped text");
    FUZZ_CHECK(shown.size() <= text.size(), "stripping made the text longer");
    if (text.find('<') == std::string_view::npos) {
        FUZZ_CHECK(shown == text, "a text without markup changed");
        FUZZ_CHECK(spans.size() == (text.empty() ? 0u : 1u), "a text without markup is cut");
        FUZZ_CHECK(spans.empty() || !spans[0].color, "a text without markup is coloured");
    }
    return 0;
}
