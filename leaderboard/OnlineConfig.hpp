#pragma once
// The game's online configuration, read from the TOML file `esgabus --config FILE` names:
//
//   [leaderboard]
//   transport = "http"                 # or "local", the default
//   endpoint = "http://127.0.0.1:8080" # required with "http"
//   [leaderboard.boards]               # any of the four keys, 64 lowercase hex each
//   Leaderboard = "..."                # DemoSceneLeaderboard, Leaderboard_Genap, Leaderboard_Ganjil
//   [version]
//   url = "http://.../version.txt"     # the version file; none: no version check
//   link = "https://.../download"      # the update link
//
// Without a file the game is offline: the local transport, the build's board keys, no version
// check. A file that cannot be read or holds anything else (a wrong type, an unknown key, a
// board key that is not 64 lowercase hex, an address that is not http or https) is refused as
// a whole with one line saying where, and the caller goes on offline.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "leaderboard/Boards.hpp"
#include "leaderboard/LeaderboardClient.hpp"

namespace leaderboard {

struct OnlineConfig {
    enum class TransportKind { Local, Http };
    TransportKind transport = TransportKind::Local;
    std::string endpoint;  // the service's base address; set with Http
    BoardSet boards = DefaultBoards();
    std::string versionUrl;   // empty: no version check
    std::string versionLink;  // the update link, passed on as written

    bool online() const { return transport == TransportKind::Http; }
};

// Parses the text of a config file; `source` names it in the error. Nullopt with `error` set
// when the file is refused.
std::optional<OnlineConfig> ParseOnlineConfig(std::string_view text, std::string_view source,
                                              std::string& error);
// Reads and parses the file at `path` (a regular file of at most 1 MiB).
std::optional<OnlineConfig> LoadOnlineConfig(const std::filesystem::path& path, std::string& error);

// The client the configuration asks for: the local one in `dataDir`, or the HTTP one with the
// identity kept in `dataDir`.
std::unique_ptr<LeaderboardClient> MakeClient(const OnlineConfig& config,
                                              const std::filesystem::path& dataDir);

}  // namespace leaderboard
