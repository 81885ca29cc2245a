#pragma once
// The leaderboard service's protocol, version 1, apart from the sockets: each operation takes
// what the request carried and returns the status and JSON body to answer with. The HTTP
// server (HttpServer.hpp) only routes to it, so the rules are tested and fuzzed without a
// network.
//
// Every refused request answers {"error": "<what was wrong>"}: 400 for a body or field out of
// its rule, 403 for an upload to a board the service fills itself, 404 for an unknown board,
// 429 over a rate limit, 503 when the storage fails (its reason goes to the log, not to the
// client). Secrets are checked, hashed and dropped; none is ever logged or stored.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "leaderboard/server/ScoreStore.hpp"
#include "leaderboard/server/ServiceConfig.hpp"

namespace leaderboard::server {

struct Reply {
    int status = 200;
    std::string body;  // JSON
};

// Where an upload lands besides the board it was sent to, for an upload at `nowMs` in the
// process's local time zone: the all-time mirror and the weekly mirror of the week's parity,
// whose entry carries the week number (decimal, no leading zero) as its extra text.
std::vector<BoardWrite> PlanWrites(const BoardConfig& board, int64_t nowMs);

// Fixed-window counters per key: at most `limit` events per `window` (0: no limit).
class RateLimiter {
public:
    RateLimiter(int limit, std::chrono::steady_clock::duration window) : limit_(limit), window_(window) {}
    // Counts one event of `key` at `now`; false when it is over the limit.
    bool Allow(const std::string& key, std::chrono::steady_clock::time_point now);

private:
    struct Window {
        std::chrono::steady_clock::time_point start;
        int count = 0;
    };
    int limit_;
    std::chrono::steady_clock::duration window_;
    std::mutex mutex_;
    std::unordered_map<std::string, Window> windows_;
    std::chrono::steady_clock::time_point lastSweep_{};
};

// Fetch replies by what was asked (board, page, filter), each kept with the store generation
// it was read at: it answers a later fetch only of that same generation, so nothing written
// since is missed. At most kMaxReplies are kept; older generations make room first.
class ReplyCache {
public:
    static constexpr size_t kMaxReplies = 1024;

    std::optional<std::string> Find(const std::string& query, uint64_t generation) const;
    void Keep(const std::string& query, uint64_t generation, const std::string& body);

private:
    struct Kept {
        uint64_t generation = 0;
        std::string body;
    };
    mutable std::shared_mutex mutex_;
    std::unordered_map<std::string, Kept> kept_;
};

class LeaderboardService {
public:
    // ms since 1970 UTC; the real clock unless a test fakes it.
    using Clock = std::function<int64_t()>;

    // `store` must outlive the service. `config` must have passed CheckConfig.
    LeaderboardService(const ServiceConfig& config, ScoreStore& store, Clock clock);

    // POST /v1/boards/{boardKey}/entries with `body`: 200 {"rank": R}.
    Reply Upload(std::string_view boardKey, std::string_view body);
    // GET /v1/boards/{boardKey}/entries?skip=S&take=T[&name=N]: 200 {"entries": [...]}.
    // `params` are the decoded query parameters; the first of a repeated name counts.
    Reply Fetch(std::string_view boardKey, const std::multimap<std::string, std::string>& params);
    // POST /v1/feedback with `body`: 202 {}.
    Reply Feedback(std::string_view body);
    // GET /v1/rewards: 200 {"places": [...]}, from the configuration.
    Reply Rewards() const;
    // GET /v1/health: 200 {"ok": true}.
    Reply Health() const;

    // Counts one request from `address`; false when it is over the per-address limit.
    bool AllowRequest(const std::string& address);

    // {"error": message} with `status`.
    static Reply Error(int status, std::string_view message);

private:
    const BoardConfig* WritableBoard(std::string_view key) const;

    ScoreStore& store_;
    Clock clock_;
    std::vector<BoardConfig> boards_;
    std::set<std::string, std::less<>> readable_;
    std::string rewardsBody_;
    RateLimiter uploadsPerIdentity_;
    RateLimiter requestsPerAddress_;
    ReplyCache fetchReplies_;
};

}  // namespace leaderboard::server
