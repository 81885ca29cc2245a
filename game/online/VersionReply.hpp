#pragma once
// The version file as the version check reads it, and the numeric versions it compares.
//
// The reply: the whole body trimmed of white space, then split at every line feed; line 1
// trimmed is the newest version, lines 2 onwards are the release notes (a carriage return
// that ended an inner line stays with it). An empty body gives an empty line 1 and no notes.
//
// A numeric version is two to four whole numbers 0..2147483647 joined by ".", in the order
// major, minor, build, revision; blanks around a part and a leading "+" are accepted, nothing
// else (a letter, a leading "v", an empty part, a single part, five parts, a value below 0 or
// one too large for 32 bits).
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VersionReply {
    std::string latest;              // line 1, trimmed
    std::vector<std::string> notes;  // lines 2 onwards, as they stand

    static VersionReply Parse(std::string_view body);
    // The notes joined by single line feeds; empty for a reply of one line.
    std::string JoinedNotes() const;
};

struct NumericVersion {
    // The parts given; a missing build or revision is -1, lower than any given part.
    std::array<int, 4> parts{0, 0, -1, -1};

    // The version `text` names, or nullopt with `error` saying why not.
    static std::optional<NumericVersion> Parse(std::string_view text, std::string& error);
    // Compared part by part in order; the first difference decides (1.2 < 1.2.0 < 1.2.0.0).
    auto operator<=>(const NumericVersion&) const = default;
};
