// The identity file. A file of 64 hex digits (one line end allowed) is this installation's
// secret, in lowercase; anything else is kept aside byte for byte and replaced by a new
// secret, which the next start reads back unchanged. The file stays private (0600).
#include <sys/stat.h>

#include <cctype>
#include <optional>
#include <string>

#include "fuzz/support/FuzzSupport.hpp"
#include "leaderboard/Identity.hpp"

namespace {

const bool kQuiet = fuzz::QuietLog();

std::optional<std::string> SecretIn(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    if (text.size() != 64) return std::nullopt;
    for (char& c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)kQuiet;
    const fuzz::Scratch& scratch = fuzz::Scratch::Get();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path file = scratch.Only("identity", text);

    const leaderboard::Identity identity = leaderboard::Identity::LoadOrCreate(scratch.Dir());
    FUZZ_CHECK(identity.Valid(), "no identity from a writable folder");
    FUZZ_CHECK(leaderboard::Identity::PublicIdOf(identity.Secret()) == identity.PublicId(),
               "the public id is not the secret's");
    if (std::optional<std::string> secret = SecretIn(text)) {
        FUZZ_CHECK(identity.Secret() == *secret, "a stored secret was not used as it stands");
    } else {
        const std::optional<std::filesystem::path> aside = scratch.KeptAside("identity");
        FUZZ_CHECK(aside.has_value(), "a damaged identity was not kept aside");
        FUZZ_CHECK(fuzz::Contents(*aside) == text, "the kept identity differs from the damaged one");
    }

    struct stat info {};
    FUZZ_CHECK(stat(file.c_str(), &info) == 0, "no identity file after the start");
    FUZZ_CHECK((info.st_mode & 077) == 0, "the identity file is readable by others");
    const leaderboard::Identity again = leaderboard::Identity::LoadOrCreate(scratch.Dir());
    FUZZ_CHECK(again.Secret() == identity.Secret(), "the next start has another identity");
    return 0;
}
