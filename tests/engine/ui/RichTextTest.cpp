/*
 * Tests how colour markup becomes spans of text with an optional colour, and how the same markup
 * is removed to leave the shown text. Both tests run a table of inputs through one static function
 * and print the input when a case fails. The tables also fix the rule for malformed markup: it is
 * no error but stays in the text as written.
 */
#include "engine/ui/RichText.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace engine {

// Readable failures: the spans as the text and colour of each.
void PrintTo(const RichText::Span& span, std::ostream* out) {
    *out << '"' << span.text << '"';
    // A span without a colour holds nullopt, so the value may be read only after this check. Such
    // a span prints as its quoted text alone.
    if (span.color)
        *out << " (" << span.color->r << ", " << span.color->g << ", " << span.color->b << ", "
             << span.color->a << ")";
}

}  // namespace engine

namespace {

using engine::Color;
using engine::RichText;
using Spans = std::vector<RichText::Span>;

// Spans are compared for equality, so the expected colours are made from the same hex digits that
// the tags carry.
const Color kRed = Color::FromHex(0xFF0000);
const Color kGreen = Color::FromHex(0x00CC00);
const Color kBlue = Color::FromHex(0x0000FF);

TEST(RichTextTest, ParseCutsTheTextIntoColouredSpans) {
    struct Case {
        const char* text;
        Spans spans;
    };
    // A tag takes six digits, or eight when the last two are alpha: 80 is 128, hence 128 / 255. A
    // closing tag pairs with the nearest open one, so in
    // "<color=#FF0000>a<color=#0000FF>b</color>" it closes the blue tag, and the red one, left
    // unpaired, becomes plain text together with the "a". A broken tag does not swallow what
    // follows: after "<color=#" the next "<" can still start a valid tag.
    const std::vector<Case> cases = {
        {"", {}},
        {"plain", {{"plain", std::nullopt}}},
        {"a<color=#FF0000>b</color>c", {{"a", std::nullopt}, {"b", kRed}, {"c", std::nullopt}}},
        {"Update ke <color=#00CC00>v1.2.0</color>?",
         {{"Update ke ", std::nullopt}, {"v1.2.0", kGreen}, {"?", std::nullopt}}},
        {"<color=#00cc00>lower-case digits</color>", {{"lower-case digits", kGreen}}},
        {"<color=#FF000080>half</color>", {{"half", Color::FromHex(0xFF0000, 128 / 255.0f)}}},
        {"<color=#0000FF00>clear</color>", {{"clear", Color::FromHex(0x0000FF, 0)}}},
        // Nested spans restore the outer colour when they close.
        {"<color=#FF0000>r<color=#0000FF>b</color>r2</color>n",
         {{"r", kRed}, {"b", kBlue}, {"r2", kRed}, {"n", std::nullopt}}},
        {"<color=#FF0000><color=#0000FF>b</color></color>", {{"b", kBlue}}},
        // Neighbours of one colour are one span; empty spans vanish.
        {"<color=#FF0000>a</color><color=#FF0000>b</color>", {{"ab", kRed}}},
        {"a<color=#FF0000></color>b", {{"ab", std::nullopt}}},
        {"<color=#FF0000>\xC3\xA9</color>", {{"\xC3\xA9", kRed}}},
        {"<color=#FF0000>two\nlines</color>", {{"two\nlines", kRed}}},
        // Anything not a complete, paired colour tag is literal text.
        {"<color=red>x</color>", {{"<color=red>x</color>", std::nullopt}}},
        {"<color=#FF00>x</color>", {{"<color=#FF00>x</color>", std::nullopt}}},
        {"<color=#FF00000>x</color>", {{"<color=#FF00000>x</color>", std::nullopt}}},
        {"<color=#GG0000>x</color>", {{"<color=#GG0000>x</color>", std::nullopt}}},
        {"<color=#FF0000 >x</color>", {{"<color=#FF0000 >x</color>", std::nullopt}}},
        {"<COLOR=#FF0000>x</COLOR>", {{"<COLOR=#FF0000>x</COLOR>", std::nullopt}}},
        {"<b>bold</b>", {{"<b>bold</b>", std::nullopt}}},
        {"<color=#FF0000", {{"<color=#FF0000", std::nullopt}}},
        {"<color=#FF0000>never closed", {{"<color=#FF0000>never closed", std::nullopt}}},
        {"nothing open</color>", {{"nothing open</color>", std::nullopt}}},
        {"<color=#FF0000>a</color></color>", {{"a", kRed}, {"</color>", std::nullopt}}},
        {"<color=#FF0000>a<color=#0000FF>b</color>", {{"<color=#FF0000>a", std::nullopt}, {"b", kBlue}}},
        {"<<color=#FF0000>x</color>>", {{"<", std::nullopt}, {"x", kRed}, {">", std::nullopt}}},
        {"<color=#<color=#FF0000>x</color>", {{"<color=#", std::nullopt}, {"x", kRed}}},
        {"1 < 2 > 0", {{"1 < 2 > 0", std::nullopt}}},
    };
    for (const auto& c : cases) EXPECT_EQ(RichText::Parse(c.text), c.spans) << c.text;
}

TEST(RichTextTest, StripKeepsWhatIsShown) {
    // Only paired tags disappear. In the last case the blue pair goes while the unclosed red tag
    // stays, which gives "<color=#FF0000>ab", the same text that the spans of Parse would join to.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"", ""},
        {"Update ke <color=#00CC00>v1.2.0</color>?", "Update ke v1.2.0?"},
        {"<color=#FF0000>r<color=#0000FF>b</color>r2</color>", "rbr2"},
        {"<color=#FF000080>Rp</color>1.005", "Rp1.005"},
        {"<color=red>x</color>", "<color=red>x</color>"},
        {"<color=#FF0000>a<color=#0000FF>b</color>", "<color=#FF0000>ab"},
    };
    for (const auto& [text, shown] : cases) EXPECT_EQ(RichText::Strip(text), shown) << text;
}

}  // namespace
