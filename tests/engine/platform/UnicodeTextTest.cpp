/*
 * Checks text handling in terms of the characters a reader sees, which may span several code
 * points and many bytes. All positions are byte offsets into UTF-8 strings, and stepping,
 * counting, cutting, trimming and single-line cleaning must neither split a character nor fail on
 * malformed bytes.
 */
#include "engine/platform/UnicodeText.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

namespace Text = engine::UnicodeText;

// Character boundaries of `utf8`, walking forward, with the end.
std::vector<size_t> Boundaries(const std::string& utf8) {
    // Offset 0 is always a boundary, so empty text gives {0} and a text of n characters gives n +
    // 1 entries.
    std::vector<size_t> out{0};
    // The inner assignment both records the new offset and advances the loop, which ends only
    // because each step moves forward.
    for (size_t at = 0; at < utf8.size();) out.push_back(at = Text::NextCharacter(utf8, at));
    return out;
}

TEST(UnicodeTextCharacters, AReaderCharacterIsOneStepWhateverItsCodePoints) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<size_t> boundaries;
    };
    // The family is three emoji of 4 bytes and two joiners of 3 bytes, 18 in all and one step. A
    // malformed byte such as 0xFF is a step of its own. Its literal is split in two because "b" is
    // a hex digit and would otherwise be read as part of the escape.
    const std::vector<Case> cases = {
        {"empty", "", {0}},
        {"ASCII", "ab", {0, 1, 2}},
        {"two-byte letter", "\u015Ari", {0, 2, 3, 4}},  // Śri
        {"emoji", "a\U0001F600", {0, 1, 5}},            // 4 bytes, one character
        {"flag", "\U0001F1EE\U0001F1E9!", {0, 8, 9}},   // 🇮🇩: two regional indicators
        {"combining accent", "e\u0301x", {0, 3, 4}},    // e + U+0301
        {"joined family", "\U0001F468\u200D\U0001F469\u200D\U0001F467", {0, 18}},
        {"CRLF", "\r\n", {0, 2}},
        {"malformed bytes",
         "a\xC3\xA9\xFF"
         "b",
         {0, 1, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Boundaries(c.text), c.boundaries) << c.what;
        EXPECT_EQ(Text::CountCharacters(c.text), c.boundaries.size() - 1) << c.what;
        // Walking back meets the same boundaries.
        std::vector<size_t> back{c.text.size()};
        // Each offset goes in at the front, so the list ends up ascending and can be compared
        // directly.
        for (size_t at = c.text.size(); at > 0;)
            back.insert(back.begin(), at = Text::PreviousCharacter(c.text, at));
        EXPECT_EQ(back, c.boundaries) << c.what;
    }
}

TEST(UnicodeTextCharacters, PrefixesAndStartsStayOnBoundaries) {
    // The characters start at bytes 0, 2, 3, 4 and 5. CharacterPrefix turns a number of characters
    // into a number of bytes, so 4 gives 5, while CharacterStart moves a byte offset back to the
    // start of its character, so 7 gives 5. Values past the end are held to the 9 bytes of the
    // text.
    const std::string text = "\u015Ari \U0001F600";  // Śri 😀: 5 characters, 9 bytes
    EXPECT_EQ(Text::CharacterPrefix(text, 0), 0u);
    EXPECT_EQ(Text::CharacterPrefix(text, 1), 2u);
    EXPECT_EQ(Text::CharacterPrefix(text, 4), 5u);
    EXPECT_EQ(Text::CharacterPrefix(text, 5), text.size());
    EXPECT_EQ(Text::CharacterPrefix(text, 99), text.size());
    EXPECT_EQ(Text::CharacterStart(text, 1), 0u);  // inside Ś
    EXPECT_EQ(Text::CharacterStart(text, 7), 5u);  // inside the emoji
    EXPECT_EQ(Text::CharacterStart(text, 5), 5u);
    EXPECT_EQ(Text::CharacterStart(text, 99), text.size());
    EXPECT_EQ(Text::NextCharacter(text, text.size()), text.size());
    EXPECT_EQ(Text::PreviousCharacter(text, 0), 0u);
}

TEST(UnicodeTextTrim, RemovesUnicodeWhiteSpaceAtBothEndsOnly) {
    struct Case {
        std::string in, out;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"   ", ""},
        {" \t\n Box \r\n", "Box"},
        {"\u00A0Box\u00A0", "Box"},              // no-break space
        {"\u2003Gelas\u2003", "Gelas"},          // em space
        {"\u3000\u6C34\u3000", "\u6C34"},        // ideographic space around 水
        {"\u2028Box\u2029\u205F\u1680", "Box"},  // line, paragraph, maths and ogham spaces
        {"  Es  Gabus  ", "Es  Gabus"},          // inner white space stays
        {"\u200BBox", "\u200BBox"},              // zero-width space is not white space
        {" \xFF ", "\xFF"},                      // a malformed byte counts as text
    };
    for (const Case& c : cases) EXPECT_EQ(Text::TrimWhiteSpace(c.in), c.out) << c.in;
}

TEST(UnicodeTextSingleLine, DropsControlsAndBreaksButKeepsEmojiSequences) {
    struct Case {
        std::string in, out;
    };
    // Breaks are removed without a space in their place, so "one" and "line" run together as
    // "oneline".
    const std::vector<Case> cases = {
        {"Budi", "Budi"},
        {"line one\nline two\r\n", "line oneline two"},
        {"a\tb\x01\x7F\u0085c", "abc"},
        {"x\u2028y\u2029", "xy"},
        {"\U0001F468\u200D\U0001F469", "\U0001F468\u200D\U0001F469"},  // the joiner stays
        {"ok\xC3", "ok"},                                              // a cut-off sequence
    };
    for (const Case& c : cases) EXPECT_EQ(Text::SingleLineText(c.in), c.out) << c.in;
}

}  // namespace
