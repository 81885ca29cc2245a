/*
 * Splits a version file into its newest version and its notes, and turns version text into numbers
 * that can be compared. The two steps are separate: VersionReply::Parse accepts whatever the body
 * holds, while NumericVersion::Parse checks the form and reports the first fault through its error
 * text.
 */
#include "game/online/VersionReply.hpp"

#include <cstdint>

#include "engine/platform/UnicodeText.hpp"

namespace {

// The blanks a number part may carry around it: space, tab and the other ASCII controls of
// white space (line feed, vertical tab, form feed, carriage return).
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// One part: blanks, an optional sign, decimal digits, blanks.
bool ParsePart(std::string_view part, int& out, std::string& error, std::string_view whole) {
    // at and end close in on the digits from both sides; the part itself stays whole for the error
    // messages.
    size_t at = 0;
    size_t end = part.size();
    while (at < end && IsBlank(part[at])) ++at;
    while (end > at && IsBlank(part[end - 1])) --end;
    bool negative = false;
    if (at < end && (part[at] == '+' || part[at] == '-')) {
        negative = part[at] == '-';
        ++at;
    }
    // Also catches a part that is blank or a lone sign, such as "+".
    if (at == end) {
        error = "version " + Quoted(whole) + " has an empty part";
        return false;
    }
    int64_t value = 0;
    for (size_t i = at; i < end; ++i) {
        // Blanks were only skipped at the ends and after them comes at most one sign, so "1 2" and
        // "+ 3" fail here.
        if (part[i] < '0' || part[i] > '9') {
            error = "version " + Quoted(whole) + " has a part that is not a whole number: " + Quoted(part);
            return false;
        }
        value = value * 10 + (part[i] - '0');
        // Holding the value at 2147483648 keeps the next multiplication well inside 64 bits
        // however many digits follow, and still fails the range test below.
        if (value > INT32_MAX + int64_t{1}) value = INT32_MAX + int64_t{1};  // stays beyond the range
    }
    // "-0" passes as 0.
    if (negative && value != 0) {
        error = "version " + Quoted(whole) + " has a part below 0: " + Quoted(part);
        return false;
    }
    if (value > INT32_MAX) {
        error = "version " + Quoted(whole) + " has a part too large for 32 bits: " + Quoted(part);
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

}  // namespace

// "1.4\r\nFix\r\nNew\n" is trimmed at its end and splits into "1.4\r", "Fix\r" and "New": latest
// becomes "1.4", and the notes are "Fix\r" and "New".
VersionReply VersionReply::Parse(std::string_view body) {
    const std::string trimmed = engine::UnicodeText::TrimWhiteSpace(body);
    std::vector<std::string> lines;
    size_t start = 0;
    // The piece is stored before the exit test, so there is always a first line, even for an empty
    // body; front() and begin() + 1 below rely on that.
    while (true) {
        size_t feed = trimmed.find('\n', start);
        lines.push_back(trimmed.substr(start, feed == std::string::npos ? std::string::npos : feed - start));
        if (feed == std::string::npos) break;
        start = feed + 1;
    }
    VersionReply reply;
    reply.latest = engine::UnicodeText::TrimWhiteSpace(lines.front());
    reply.notes.assign(lines.begin() + 1, lines.end());
    return reply;
}

std::string VersionReply::JoinedNotes() const {
    std::string joined;
    for (size_t i = 0; i < notes.size(); ++i) {
        // The separator goes before every note but the first, so empty notes keep their line and
        // no line feed is added at the end.
        if (i > 0) joined += '\n';
        joined += notes[i];
    }
    return joined;
}

std::optional<NumericVersion> NumericVersion::Parse(std::string_view text, std::string& error) {
    // The pieces are views into text. "1..2" yields an empty middle piece, which ParsePart then
    // rejects.
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        size_t dot = text.find('.', start);
        pieces.push_back(
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    // Must precede the loop, since parts has only four slots.
    if (pieces.size() < 2 || pieces.size() > 4) {
        error = "version " + Quoted(text) + " must have two to four parts separated by \".\"";
        return std::nullopt;
    }
    // Slots not given keep their defaults: "1.2" becomes 1, 2, -1, -1.
    NumericVersion version;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!ParsePart(pieces[i], version.parts[i], error, text)) return std::nullopt;
    }
    return version;
}
