#include "leaderboard/Identity.hpp"

#include <openssl/evp.h>
#include <sys/random.h>

#include <cerrno>

#include <array>
#include <system_error>

#include "engine/core/Log.hpp"
#include "engine/platform/AtomicFile.hpp"

namespace leaderboard {
namespace {

constexpr std::size_t kSecretBytes = 32;
constexpr const char* kFileName = "identity";

std::string ToHex(const unsigned char* bytes, std::size_t count) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        hex.push_back(digits[bytes[i] >> 4]);
        hex.push_back(digits[bytes[i] & 0x0F]);
    }
    return hex;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::array<unsigned char, kSecretBytes>> FromHex(std::string_view hex) {
    if (hex.size() != kSecretBytes * 2) return std::nullopt;
    std::array<unsigned char, kSecretBytes> bytes{};
    for (std::size_t i = 0; i < kSecretBytes; ++i) {
        int high = HexValue(hex[2 * i]);
        int low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = static_cast<unsigned char>(high * 16 + low);
    }
    return bytes;
}

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// Fills `bytes` from the kernel's random source (getrandom blocks only until it is seeded,
// once after boot; a request this small is never cut short).
bool DrawRandom(std::array<unsigned char, kSecretBytes>& bytes) {
    ssize_t got;
    do {
        got = getrandom(bytes.data(), bytes.size(), 0);
    } while (got < 0 && errno == EINTR);
    return got == static_cast<ssize_t>(bytes.size());
}

}  // namespace

Identity::Identity(std::string secretHex, std::string publicId)
    : secretHex_(std::move(secretHex)), publicId_(std::move(publicId)) {}

std::optional<std::string> Identity::PublicIdOf(std::string_view secretHex) {
    auto bytes = FromHex(secretHex);
    if (!bytes) return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(bytes->data(), bytes->size(), digest, &length, EVP_sha256(), nullptr) != 1) {
        return std::nullopt;
    }
    return ToHex(digest, length);
}

Identity Identity::LoadOrCreate(const std::filesystem::path& dataDir) {
    const std::filesystem::path path = dataDir / kFileName;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::string error;
        std::optional<std::string> content;
        if (std::filesystem::is_regular_file(path, ec)) {
            content = engine::ReadWholeFile(path, &error);
        } else {
            error = "not a regular file";
        }
        if (!content) {
            // An identity we cannot read is not replaced: it may be fine once readable again.
            engine::Log::Error("Leaderboard: cannot read identity file " + Quoted(path) + ": " + error);
            return {};
        }
        // The file holds the secret and one line end; accept it without the line end too.
        std::string_view text = *content;
        if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
        if (auto publicId = PublicIdOf(text)) {
            std::string secret(text);
            for (char& c : secret) {
                if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
            }
            return Identity(std::move(secret), std::move(*publicId));
        }
        std::filesystem::path aside = engine::KeepAside(path);
        if (aside.empty()) {
            engine::Log::Error("Leaderboard: identity file " + Quoted(path) +
                               " is damaged and cannot be moved aside; no identity this run");
            return {};
        }
        engine::Log::Error("Leaderboard: identity file " + Quoted(path) + " is damaged; kept aside as " +
                           Quoted(aside) + " and replaced by a new identity");
    }

    std::filesystem::create_directories(dataDir, ec);
    std::array<unsigned char, kSecretBytes> bytes{};
    if (!DrawRandom(bytes)) {
        engine::Log::Error("Leaderboard: cannot draw a random identity; no identity this run");
        return {};
    }
    std::string secret = ToHex(bytes.data(), bytes.size());
    std::string error;
    // An identity that is not stored would change at every start and strand the player's
    // entries under ids nobody holds, so it is not used at all.
    // Created private: the secret is never readable by others, not even for a moment.
    if (!engine::WriteFileAtomic(path, secret + "\n", &error, 0600)) {
        engine::Log::Error("Leaderboard: cannot store identity in " + Quoted(path) + ": " + error +
                           "; no identity this run");
        return {};
    }
    std::optional<std::string> publicId = PublicIdOf(secret);
    if (!publicId) {
        engine::Log::Error("Leaderboard: cannot hash the identity; no identity this run");
        return {};
    }
    engine::Log::Info("Leaderboard: created a new identity in " + Quoted(path));
    return Identity(std::move(secret), std::move(*publicId));
}

}  // namespace leaderboard
