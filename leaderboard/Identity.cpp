#include "leaderboard/Identity.hpp"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <array>
#include <system_error>

#include "engine/core/Log.hpp"
#include "engine/platform/AtomicFile.hpp"

namespace leaderboard {
namespace {

constexpr std::size_t kSecretBytes = 32;
constexpr const char* kFileName = "identity";
// The secret and its line end, with room to spare; anything larger is not an identity.
constexpr std::size_t kMaxFileBytes = 256;
// Rounds of read, create and read again before giving up on a file that keeps changing.
constexpr int kRounds = 4;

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

// What is in the identity file: its secret (lowercase hex), or why there is none.
struct FileRead {
    enum State { Found, Missing, Damaged, Unreadable } state;
    std::string text;  // Found: the secret; Damaged, Unreadable: what is wrong
};

// Reads the identity file without following a link and without blocking on a FIFO or a
// device: only a regular file of at most kMaxFileBytes is read. One that others may read
// is made private first; one that cannot be made private counts as damaged, since its
// secret may be known.
FileRead ReadIdentityFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A data directory that is no directory holds no identity either; storing one there
        // then fails with its own error.
        if (errno == ENOENT || errno == ENOTDIR) return {FileRead::Missing, {}};
        if (errno == ELOOP) return {FileRead::Unreadable, "it is a symbolic link"};
        return {FileRead::Unreadable, std::strerror(errno)};
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0) return {FileRead::Unreadable, std::strerror(errno)};
    if (!S_ISREG(info.st_mode)) return {FileRead::Unreadable, "not a regular file"};
    if ((info.st_mode & 077) != 0) {
        if (::fchmod(fd, 0600) != 0) {
            return {FileRead::Damaged, std::string("is readable by others and cannot be made private (") +
                                           std::strerror(errno) + ")"};
        }
        engine::Log::Warning("Leaderboard: identity file " + Quoted(path) +
                             " was readable by others; made private to this user (0600)");
    }
    std::string content;
    char buffer[kMaxFileBytes + 1];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return {FileRead::Unreadable, std::strerror(errno)};
        if (got == 0) break;
        content.append(buffer, static_cast<std::size_t>(got));
        if (content.size() > kMaxFileBytes) return {FileRead::Damaged, "is damaged (too large)"};
    }
    // The file holds the secret and one line end; accept it without the line end too.
    std::string_view text = content;
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (!FromHex(text)) return {FileRead::Damaged, "is damaged"};
    std::string secret(text);
    for (char& c : secret) {
        if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    }
    return {FileRead::Found, std::move(secret)};
}

}  // namespace

Identity::Identity(std::string secretHex, std::string publicId)
    : secretHex_(std::move(secretHex)), publicId_(std::move(publicId)) {}

Identity Identity::FromSecret(std::string secretHex) {
    std::optional<std::string> publicId = PublicIdOf(secretHex);
    if (!publicId) {
        engine::Log::Error("Leaderboard: cannot hash the identity; no identity this run");
        return {};
    }
    return Identity(std::move(secretHex), std::move(*publicId));
}

std::optional<Identity> Identity::Create(const std::filesystem::path& dataDir,
                                         const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    std::array<unsigned char, kSecretBytes> bytes{};
    if (!DrawRandom(bytes)) {
        engine::Log::Error("Leaderboard: cannot draw a random identity; no identity this run");
        return Identity();
    }
    std::string secret = ToHex(bytes.data(), bytes.size());
    std::string error;
    // An identity that is not stored would change at every start and strand the player's
    // entries under ids nobody holds, so it is not used at all.
    // Created private: the secret is never readable by others, not even for a moment.
    switch (engine::CreateFileAtomic(path, secret + "\n", &error, 0600)) {
        case engine::CreateResult::AlreadyExists: return std::nullopt;
        case engine::CreateResult::Failed:
            engine::Log::Error("Leaderboard: cannot store identity in " + Quoted(path) + ": " + error +
                               "; no identity this run");
            return Identity();
        case engine::CreateResult::Created: break;
    }
    engine::Log::Info("Leaderboard: created a new identity in " + Quoted(path));
    return FromSecret(std::move(secret));
}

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
    // Two games started at once on a new data directory race here: one creates the file, the
    // other finds it taken and reads the winner's. A few rounds settle any such race.
    for (int round = 0; round < kRounds; ++round) {
        FileRead read = ReadIdentityFile(path);
        switch (read.state) {
            case FileRead::Unreadable:
                // An identity we cannot read is not replaced: it may be fine once readable again.
                engine::Log::Error("Leaderboard: cannot read identity file " + Quoted(path) + ": " +
                                   read.text);
                return {};
            case FileRead::Found: return FromSecret(read.text);
            case FileRead::Damaged: {
                std::filesystem::path aside = engine::KeepAside(path);
                if (aside.empty()) {
                    std::error_code ec;
                    // Another game may have moved it first: look again.
                    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) continue;
                    engine::Log::Error("Leaderboard: identity file " + Quoted(path) + " " + read.text +
                                       " and cannot be moved aside; no identity this run");
                    return {};
                }
                engine::Log::Error("Leaderboard: identity file " + Quoted(path) + " " + read.text +
                                   "; kept aside as " + Quoted(aside) + " and replaced by a new identity");
                break;
            }
            case FileRead::Missing: break;
        }
        // nullopt: another game created it first; the next round reads the winner's file.
        if (std::optional<Identity> created = Create(dataDir, path)) return std::move(*created);
    }
    engine::Log::Error("Leaderboard: identity file " + Quoted(path) +
                       " keeps changing; no identity this run");
    return {};
}

}  // namespace leaderboard
