// The game's config file. Whatever the text, reading gives a configuration or a reason, never
// a crash or an exception; an accepted one has four valid, distinct board keys, an endpoint
// when it is online, and only http or https addresses.
#include <set>
#include <string>

#include "engine/platform/Application.hpp"
#include "fuzz/support/FuzzSupport.hpp"
#include "leaderboard/OnlineConfig.hpp"
#include "leaderboard/Validation.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool kQuiet = fuzz::QuietLog();
    (void)kQuiet;
    std::string error;
    auto config = leaderboard::ParseOnlineConfig(std::string_view(reinterpret_cast<const char*>(data), size),
                                                 "fuzz.toml", error);
    if (!config) {
        FUZZ_CHECK(!error.empty(), "a refused config without a reason");
        return 0;
    }
    const auto& b = config->boards;
    std::set<std::string> keys;
    for (const auto* board : {&b.main, &b.allTime, &b.weeklyEven, &b.weeklyOdd}) {
        FUZZ_CHECK(leaderboard::IsValidBoardKey(board->publicKey), "an accepted config has a bad key");
        keys.insert(board->publicKey);
    }
    FUZZ_CHECK(keys.size() == 4, "an accepted config repeats a board key");
    FUZZ_CHECK(!config->online() || engine::Application::IsOpenableUrl(config->endpoint),
               "online without an endpoint");
    FUZZ_CHECK(config->versionUrl.empty() || engine::Application::IsOpenableUrl(config->versionUrl),
               "a version address that is not http or https");
    return 0;
}
