#include "engine/platform/UnicodeText.hpp"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/Log.hpp"

namespace engine::UnicodeText {
namespace {

// ICU's character break iterator over UTF-8 text, whose indices are byte offsets. Making one
// reads ICU's rule data, so each thread keeps one and points it at the text of each call.
class Characters {
public:
    explicit Characters(std::string_view utf8) : iterator_(Shared()) {
        UErrorCode status = U_ZERO_ERROR;
        text_ = utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status);
        if (iterator_ && U_SUCCESS(status)) iterator_->setText(text_, status);
        ok_ = iterator_ && U_SUCCESS(status);
    }
    ~Characters() { utext_close(text_); }
    Characters(const Characters&) = delete;
    Characters& operator=(const Characters&) = delete;

    // Null when ICU could not be set up (its data missing): callers fall back to code points.
    icu::BreakIterator* get() const { return ok_ ? iterator_ : nullptr; }

private:
    static icu::BreakIterator* Shared() {
        thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
            UErrorCode status = U_ZERO_ERROR;
            std::unique_ptr<icu::BreakIterator> made(
                icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
            if (U_FAILURE(status)) {
                Log::Error(std::string("Text: ICU has no character boundaries (") + u_errorName(status) +
                           "); editing goes by code point");
                made.reset();
            }
            return made;
        }();
        return iterator.get();
    }

    icu::BreakIterator* iterator_;
    UText* text_ = nullptr;
    bool ok_ = false;
};

// The code point at `at` and the offset after it; a malformed sequence gives a negative value.
UChar32 DecodeAt(std::string_view utf8, size_t& at) {
    UChar32 c = 0;
    int32_t i = static_cast<int32_t>(at);
    U8_NEXT(utf8.data(), i, static_cast<int32_t>(utf8.size()), c);
    at = static_cast<size_t>(i);
    return c;
}

// Bytes and number of the first `count` characters (all of them when there are fewer), in
// one walk of one iterator.
std::pair<size_t, size_t> CharacterPrefixCount(std::string_view utf8, size_t count) {
    size_t at = 0, walked = 0;
    Characters characters(utf8);
    icu::BreakIterator* it = characters.get();
    while (walked < count && at < utf8.size()) {
        if (it) {
            const int32_t next = it->following(static_cast<int32_t>(at));
            at = next == icu::BreakIterator::DONE ? utf8.size() : static_cast<size_t>(next);
        } else {
            DecodeAt(utf8, at);
        }
        ++walked;
    }
    return {at, walked};
}

}  // namespace

size_t NextCharacter(std::string_view utf8, size_t at) {
    if (at >= utf8.size()) return utf8.size();
    Characters characters(utf8);
    if (icu::BreakIterator* it = characters.get()) {
        const int32_t next = it->following(static_cast<int32_t>(at));
        return next == icu::BreakIterator::DONE ? utf8.size() : static_cast<size_t>(next);
    }
    DecodeAt(utf8, at);
    return at;
}

size_t PreviousCharacter(std::string_view utf8, size_t at) {
    at = std::min(at, utf8.size());
    if (at == 0) return 0;
    Characters characters(utf8);
    if (icu::BreakIterator* it = characters.get()) {
        const int32_t previous = it->preceding(static_cast<int32_t>(at));
        return previous == icu::BreakIterator::DONE ? 0 : static_cast<size_t>(previous);
    }
    do --at;  // to the start of the code point before
    while (at > 0 && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80);
    return at;
}

size_t CharacterStart(std::string_view utf8, size_t at) {
    if (at >= utf8.size()) return utf8.size();
    // ICU reads an offset inside a code point as that code point's start, and "preceding"
    // would then step one character too far back: start from the code point's own start.
    while (at > 0 && (static_cast<unsigned char>(utf8[at]) & 0xC0) == 0x80) --at;
    Characters characters(utf8);
    if (icu::BreakIterator* it = characters.get()) {
        if (it->isBoundary(static_cast<int32_t>(at))) return at;
        const int32_t previous = it->preceding(static_cast<int32_t>(at));
        return previous == icu::BreakIterator::DONE ? 0 : static_cast<size_t>(previous);
    }
    return at;
}

size_t CountCharacters(std::string_view utf8) {
    return CharacterPrefixCount(utf8, static_cast<size_t>(-1)).second;
}

size_t CharacterPrefix(std::string_view utf8, size_t count) {
    return CharacterPrefixCount(utf8, count).first;
}

std::string TrimWhiteSpace(std::string_view utf8) {
    // One walk forward: the text runs from the first code point that is not white space to the
    // end of the last one (a malformed byte counts as text).
    size_t begin = utf8.size(), end = 0;
    for (size_t at = 0; at < utf8.size();) {
        const size_t start = at;
        const UChar32 c = DecodeAt(utf8, at);
        if (c >= 0 && u_isUWhiteSpace(c)) continue;
        begin = std::min(begin, start);
        end = at;
    }
    if (begin >= end) return {};
    return std::string(utf8.substr(begin, end - begin));
}

std::string SingleLineText(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t at = 0; at < utf8.size();) {
        const size_t start = at;
        const UChar32 c = DecodeAt(utf8, at);
        if (c < 0) continue;
        const int8_t category = u_charType(c);
        if (category == U_CONTROL_CHAR || category == U_LINE_SEPARATOR || category == U_PARAGRAPH_SEPARATOR)
            continue;
        out.append(utf8.substr(start, at - start));
    }
    return out;
}

}  // namespace engine::UnicodeText
