// The version file's reply and the numeric versions it names. Whatever the bytes, splitting
// and parsing end with a version or a reason, never a crash; a parsed version has two to four
// parts in 0..2147483647 and reads back equal from its own rendering, and the comparison is a
// strict order.
#include <string>

#include "fuzz/support/FuzzSupport.hpp"
#include "game/online/VersionReply.hpp"

namespace {

std::string Render(const NumericVersion& v) {
    std::string text = std::to_string(v.parts[0]) + "." + std::to_string(v.parts[1]);
    for (int i = 2; i < 4 && v.parts[i] >= 0; ++i) text += "." + std::to_string(v.parts[i]);
    return text;
}

void CheckVersion(const std::string& text, const NumericVersion* other) {
    std::string error;
    auto version = NumericVersion::Parse(text, error);
    if (!version) {
        FUZZ_CHECK(!error.empty(), "a refused version without a reason");
        return;
    }
    FUZZ_CHECK(version->parts[0] >= 0 && version->parts[1] >= 0, "a major or minor part below 0");
    FUZZ_CHECK(version->parts[2] >= -1 && version->parts[3] >= -1, "a build or revision below -1");
    FUZZ_CHECK(version->parts[2] >= 0 || version->parts[3] == -1, "a revision without a build");
    auto again = NumericVersion::Parse(Render(*version), error);
    FUZZ_CHECK(again && *again == *version, "a version does not read back from its rendering");
    if (other) {
        FUZZ_CHECK(!(*version < *other && *other < *version), "the comparison is not antisymmetric");
        FUZZ_CHECK((*version == *other) == !(*version < *other || *other < *version),
                   "equal is not 'neither less'");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool kQuiet = fuzz::QuietLog();
    (void)kQuiet;
    const std::string body(reinterpret_cast<const char*>(data), size);
    const VersionReply reply = VersionReply::Parse(body);
    FUZZ_CHECK(reply.latest.find('\n') == std::string::npos, "the version holds a line feed");
    FUZZ_CHECK(reply.JoinedNotes().size() <= body.size(), "the notes grew");
    std::string error;
    auto base = NumericVersion::Parse("1.2.3", error);
    CheckVersion(reply.latest, base ? &*base : nullptr);
    CheckVersion(body, base ? &*base : nullptr);
    return 0;
}
