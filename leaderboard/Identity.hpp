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
    // none. A damaged file is kept aside and replaced, with an error logged. Returns an
    // invalid identity, with an error logged, when no secret can be read or stored.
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

    std::string secretHex_;
    std::string publicId_;
};

}  // namespace leaderboard
