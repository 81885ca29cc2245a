#pragma once
// Unicode text rules the engine needs, on ICU: where characters begin and end as a reader sees
// them (grapheme clusters: a flag emoji, "e" with a combining accent or a family emoji joined
// by zero-width joiners is one character), white space by the Unicode White_Space property,
// and which code points a one-line text field must never hold. Offsets are bytes of UTF-8
// text; malformed bytes count as one character each and are never split or dropped by the
// boundary functions.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::UnicodeText {

// The first character boundary after `at` (at most utf8.size()).
size_t NextCharacter(std::string_view utf8, size_t at);
// The last character boundary before `at` (at least 0).
size_t PreviousCharacter(std::string_view utf8, size_t at);
// `at` itself when it is a boundary, else the boundary before it.
size_t CharacterStart(std::string_view utf8, size_t at);
// Number of characters (grapheme clusters).
size_t CountCharacters(std::string_view utf8);
// Bytes taken by the first `count` characters (all of them when there are fewer).
size_t CharacterPrefix(std::string_view utf8, size_t count);

// `utf8` without the white space at both ends: every code point with the White_Space property
// (the ASCII blanks, no-break space, the em and other typographic spaces, the ideographic
// space, line and paragraph separators...). Inner white space and malformed bytes stay.
std::string TrimWhiteSpace(std::string_view utf8);

// `utf8` as a one-line field may hold it: control characters (line feeds, carriage returns,
// tabs, the C0 and C1 controls), line and paragraph separators and malformed bytes are left
// out. Format characters such as the zero-width joiner stay, so emoji sequences survive.
std::string SingleLineText(std::string_view utf8);

}  // namespace engine::UnicodeText
