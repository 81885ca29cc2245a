// A leaderboard.db found in the data folder: any bytes either open as a store or are refused
// with a reason naming the file. A store that opens answers fetches, and an upload it accepts
// is then fetched back as it was sent.
#include <string>

#include "fuzz/support/FuzzSupport.hpp"
#include "leaderboard/LeaderboardStore.hpp"

namespace {

const bool kQuiet = fuzz::QuietLog();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)kQuiet;
    const fuzz::Scratch& scratch = fuzz::Scratch::Get();
    const std::filesystem::path file =
        scratch.Only("leaderboard.db", std::string_view(reinterpret_cast<const char*>(data), size));

    std::string error;
    auto store = leaderboard::LeaderboardStore::Open(file, &error);
    if (!store) {
        FUZZ_CHECK(error.find(file.string()) != std::string::npos, "a refused database is not named");
        return 0;
    }
    const std::string board(64, 'a');
    const std::string user(64, 'b');
    error.clear();
    auto before = store->Fetch(board, {}, 1'700'000'000, &error);
    FUZZ_CHECK(before.has_value() || !error.empty(), "a failed fetch says nothing");
    error.clear();
    if (!store->Upsert(board, user, "Sari", 6003, "7", 1'700'000'000, &error)) {
        FUZZ_CHECK(!error.empty(), "a failed upload says nothing");
        return 0;
    }
    leaderboard::LeaderboardQuery query;
    query.userName = "Sari";
    auto after = store->Fetch(board, query, 1'700'000'000, &error);
    if (!after) return 0;
    bool found = false;
    for (const auto& entry : *after) {
        found = found || (entry.userId == user && entry.score == 6003 && entry.extra == "7");
    }
    FUZZ_CHECK(found, "an accepted upload is not fetched back");
    return 0;
}
