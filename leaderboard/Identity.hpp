#pragma once
// This installation's identity on the leaderboard: a random 32-byte secret kept in the data
// directory (not in the preference store, which a reset of the saved data empties). The
// service stores only the SHA-256 of the secret, the public id, and returns it with every
// entry; knowing a public id does not let anyone upload under it.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace leaderboard {

class Identity {
public:
    // An identity that is not valid: the client refuses uploads with it.
    Identity() = default;

    // Reads dataDir/"identity", or makes a new secret there (file mode 0600) when there is
    // none; of several processes doing so at once, all end with the one secret stored. A file
    // that others may read is made private (0600), with a warning logged. A damaged file, or
    // one that others may read and that cannot be made private, is kept aside and replaced,
    // with an error logged. Returns an invalid identity, with an error logged, when no secret
    // can be read or stored; a link, a directory or any other non-regular file is left alone.
    static Identity LoadOrCreate(const std::filesystem::path& dataDir);

    // Lowercase hex SHA-256 of the 32 secret bytes; nullopt unless `secretHex` is 64 hex digits.
    static std::optional<std::string> PublicIdOf(std::string_view secretHex);

    bool Valid() const { return !publicId_.empty(); }
    // Lowercase hex, 64 characters; empty when not valid.
    const std::string& PublicId() const { return publicId_; }
    // The secret as 64 lowercase hex characters, for the transport to prove the identity to
    // the service. Never logged, never shown.
    const std::string& Secret() const { return secretHex_; }

private:
    Identity(std::string secretHex, std::string publicId);
    // The identity of a well-formed secret (invalid, logged, if it cannot be hashed).
    static Identity FromSecret(std::string secretHex);
    // Draws and stores a new secret at `path`: nullopt when a file appeared there first.
    static std::optional<Identity> Create(const std::filesystem::path& dataDir,
                                          const std::filesystem::path& path);

    std::string secretHex_;
    std::string publicId_;
};

}  // namespace leaderboard
