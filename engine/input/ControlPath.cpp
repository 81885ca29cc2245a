/*
 * Turns control path text into a device test plus a list of name segments, then walks a device's
 * control tree to find the controls those segments name. Parse sets the valid flag only after the
 * whole text has been read, so each early return leaves a path that Match ignores. Match goes down
 * one tree level per segment, comparing names through the wildcard matcher and usages as plain
 * text.
 */
#include "engine/input/ControlPath.hpp"

#include <cctype>

#include "engine/input/Devices.hpp"
#include "engine/input/InputControl.hpp"

namespace engine {
namespace {

// The cast to unsigned char is needed because std::tolower is undefined for negative values, which
// a plain char can hold for bytes above 127.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

}  // namespace

// A failed comparison after a star lets that star swallow one more character and tries again. With
// "*ab" against "aab", the star first takes nothing, 'b' then fails against the second 'a', and
// the retry from index 1 matches.
bool MatchesName(std::string_view pattern, std::string_view name) {
    // Iterative glob with one backtrack point: enough for "touch*" and its kin.
    size_t p = 0, n = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (p < pattern.size() && Lower(pattern[p]) == Lower(name[n])) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            // Only the latest star is retried; mark moves forward each time, so the loop ends.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // The name is used up here, so only trailing stars may remain in the pattern: "touch*" matches
    // "touch", but "touch0" does not.
    return p == pattern.size();
}

ControlPath ControlPath::Parse(std::string_view text) {
    ControlPath path;
    size_t i = 0;
    if (text.starts_with('<')) {
        size_t close = text.find('>');
        // Refuses an unclosed '<' and an empty "<>".
        if (close == std::string_view::npos || close == 1) return path;
        path.layout_ = std::string(text.substr(1, close - 1));
        i = close + 1;
        // A device usage ("<XRController>{LeftHand}") names devices of a kind we never have.
        if (i < text.size() && text[i] == '{') return path;
    } else if (text.starts_with('*')) {
        path.anyDevice_ = true;
        i = 1;
    } else if (text.starts_with('/')) {
        size_t next = text.find('/', 1);
        if (next == 1) return path;
        // "/Keyboard/e" gives the same layout and segments as "<Keyboard>/e".
        path.layout_ =
            std::string(text.substr(1, next == std::string_view::npos ? std::string_view::npos : next - 1));
        i = next == std::string_view::npos ? text.size() : next;
    } else {
        return path;
    }
    while (i < text.size()) {
        // At the top of each round i must stand on a slash, so "*x/press" is refused.
        if (text[i] != '/') return path;
        size_t next = text.find('/', i + 1);
        std::string_view part =
            text.substr(i + 1, next == std::string_view::npos ? std::string_view::npos : next - i - 1);
        if (part.empty()) return path;
        Segment segment;
        if (part.starts_with('{')) {
            // The minimum of three characters refuses "{}", a usage without a name.
            if (!part.ends_with('}') || part.size() < 3) return path;
            segment.text = std::string(part.substr(1, part.size() - 2));
            segment.isUsage = true;
        } else {
            segment.text = std::string(part);
        }
        path.segments_.push_back(std::move(segment));
        i = next == std::string_view::npos ? text.size() : next;
    }
    // A device with no control after it, such as "<Keyboard>", stays invalid.
    path.valid_ = !path.segments_.empty();
    return path;
}

void ControlPath::Match(const InputDevice& device, std::vector<const InputControl*>& out) const {
    if (!valid_) return;
    if (!anyDevice_) {
        bool layoutMatches = false;
        for (const auto& layout : device.layouts())
            layoutMatches = layoutMatches || SameText(layout, layout_);
        if (!layoutMatches) return;
    }
    // The walk starts at the root, whose own name is never compared; the first segment applies to
    // its children.
    std::vector<const InputControl*> level{&device.controls()};
    for (const Segment& segment : segments_) {
        std::vector<const InputControl*> next;
        for (const InputControl* parent : level)
            for (const InputControl& child : parent->children) {
                bool hit = false;
                if (segment.isUsage) {
                    for (const auto& usage : child.usages) hit = hit || SameText(usage, segment.text);
                } else {
                    hit = MatchesName(segment.text, child.name);
                }
                if (hit) next.push_back(&child);
            }
        level = std::move(next);
        if (level.empty()) return;
    }
    // Nodes without a reader serve only as steps on the way down, so "<Touchscreen>/touch0" adds
    // nothing while "<Touchscreen>/touch0/position" adds one control.
    for (const InputControl* control : level)
        if (control->read) out.push_back(control);
}

}  // namespace engine
