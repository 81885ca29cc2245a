#pragma once
// One leaderboard service over an SQLite store in the scratch folder, shared by every input of
// a run, with the four boards the game reads and no rate limits (the limits are not what is
// fuzzed here), and the checks every reply of the protocol must pass.
#include <nlohmann/json.hpp>

#include <memory>
#include <set>
#include <string>

#include "fuzz/support/FuzzSupport.hpp"
#include "leaderboard/server/LeaderboardService.hpp"
#include "leaderboard/server/SqliteScoreStore.hpp"

namespace fuzz {

inline const std::string kMainBoard(64, 'a');
inline const std::string kMirrorBoard(64, 'b');

struct ServiceFixture {
    std::unique_ptr<leaderboard::server::ScoreStore> store;
    std::unique_ptr<leaderboard::server::LeaderboardService> service;

    static ServiceFixture& Get() {
        static ServiceFixture fixture;
        return fixture;
    }

private:
    ServiceFixture() {
        QuietLog();
        std::string error;
        store = leaderboard::server::OpenSqliteStore(Scratch::Get().Dir() / "service.db", error);
        FUZZ_CHECK(store != nullptr, "cannot open the service store");
        leaderboard::server::ServiceConfig config;
        config.boards.push_back({kMainBoard, kMirrorBoard, std::string(64, 'c'), std::string(64, 'd')});
        config.limits.uploadsPerIdentityPerMinute = 0;
        config.limits.requestsPerAddressPerSecond = 0;
        service = std::make_unique<leaderboard::server::LeaderboardService>(
            config, *store, [] { return int64_t{1735448400000}; });
    }
};

// Every reply: a status of the protocol and a JSON object body, with an "error" text exactly
// when the status is an error.
inline nlohmann::json CheckReply(const leaderboard::server::Reply& reply, std::set<int> allowed) {
    FUZZ_CHECK(allowed.count(reply.status) == 1, "status outside the protocol");
    nlohmann::json body = nlohmann::json::parse(reply.body, nullptr, false);
    FUZZ_CHECK(body.is_object(), "reply body is not a JSON object");
    FUZZ_CHECK((reply.status >= 400) == (body.contains("error") && body["error"].is_string()),
               "error replies, and only they, carry an error text");
    return body;
}

}  // namespace fuzz
