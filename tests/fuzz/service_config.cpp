// The service's TOML configuration. Whatever the text, parsing gives a configuration or a
// reason, never a crash or an exception; a configuration that passes the check has valid,
// distinct board keys and mirrors that are never uploaded to.
#include <set>

#include "fuzz/support/FuzzSupport.hpp"
#include "leaderboard/Validation.hpp"
#include "leaderboard/server/ServiceConfig.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool kQuiet = fuzz::QuietLog();
    (void)kQuiet;
    leaderboard::server::ServiceConfig config;
    auto problem = leaderboard::server::ParseConfig(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.toml", config);
    if (problem) {
        FUZZ_CHECK(!problem->empty(), "an empty reason");
        return 0;
    }
    if (leaderboard::server::CheckConfig(config)) return 0;
    std::set<std::string> keys;
    for (const auto& board : config.boards) {
        FUZZ_CHECK(leaderboard::IsValidBoardKey(board.key), "a checked config has a bad key");
        FUZZ_CHECK(keys.insert(board.key).second, "a checked config repeats a board");
    }
    for (const auto& board : config.boards) {
        for (const std::string* mirror : {&board.allTime, &board.weeklyEven, &board.weeklyOdd}) {
            FUZZ_CHECK(mirror->empty() || keys.count(*mirror) == 0, "a mirror is also uploaded to");
        }
    }
    FUZZ_CHECK(config.limits.maxBodyBytes >= 1024 && config.limits.threads >= 1, "limits out of range");
    return 0;
}
