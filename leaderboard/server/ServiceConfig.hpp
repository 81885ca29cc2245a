#pragma once
// What the leaderboard service is told at start: where it listens, which boards it serves and
// which of them mirror which, the time zone of its weeks, its limits and the weekly rewards.
// Read from a TOML file; the command line may add to it or override it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace leaderboard::server {

// A board the game uploads to, with the read-only boards the service fills from it. An empty
// mirror key means no such mirror.
struct BoardConfig {
    std::string key;         // 64 lowercase hex
    std::string allTime;     // keeps each identity's best score ever
    std::string weeklyEven;  // keeps each identity's best score of an even week
    std::string weeklyOdd;   // the same for odd weeks
};

struct ServiceLimits {
    size_t maxBodyBytes = 64 * 1024;  // larger requests answer 413
    int readTimeoutSeconds = 5;
    int writeTimeoutSeconds = 5;
    int uploadsPerIdentityPerMinute = 60;  // 0: no limit
    int requestsPerAddressPerSecond = 50;  // 0: no limit
    int threads = 64;                      // requests served at once (one per open connection)
};

struct RewardItem {
    std::string rewardName;
    int32_t amountReward = 0;
};

struct ServiceConfig {
    std::string listenHost = "127.0.0.1";
    uint16_t listenPort = 8080;  // 0: any free port, printed at start
    std::string db = "leaderboard.db";
    std::string postgres;  // libpq connection string; empty: SQLite at `db`
    std::vector<BoardConfig> boards;
    std::string timeZone = "Asia/Jakarta";  // a name of the system's time zone database
    ServiceLimits limits;
    std::vector<std::vector<RewardItem>> rewards;  // rewards[0] are place 1's
};

// Parses "HOST:PORT" into `config`; the reason when it is not one.
std::optional<std::string> ParseListen(std::string_view text, ServiceConfig& config);

// Reads TOML `text` over the defaults in `config`; the reason (with its line) when the text is
// not a valid service configuration. `source` names the text in messages.
std::optional<std::string> ParseConfig(std::string_view text, std::string_view source, ServiceConfig& config);

// The reason `config` cannot be served (bad or repeated board keys, a board both written and
// mirrored, an unknown time zone, limits out of range), or nullopt.
std::optional<std::string> CheckConfig(const ServiceConfig& config);

}  // namespace leaderboard::server
