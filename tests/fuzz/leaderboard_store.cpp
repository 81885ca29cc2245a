// The leaderboard's rules and its store. Every text is judged by the name and key rules the
// same way an independent reading of them does; uploads of names the rules accept are
// replayed into the store, and each fetch answers what a plain model of the boards does:
// one entry per identity (its last upload whole), best score first, then the earlier date,
// ranked on the whole period before the name filter, skip and take.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz/support/FuzzSupport.hpp"
#include "leaderboard/LeaderboardStore.hpp"
#include "leaderboard/Validation.hpp"

namespace {

const bool kQuiet = fuzz::QuietLog();

// The name rule read independently: nlohmann's UTF-8 check, then the code points decoded by
// hand and the controls (C0, DEL, C1) refused.
bool NameAcceptable(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    try {
        (void)nlohmann::json(name).dump();
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    for (size_t at = 0; at < name.size();) {
        const auto lead = static_cast<unsigned char>(name[at]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        uint32_t codePoint = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t i = 1; i < length; ++i) codePoint = (codePoint << 6) | (name[at + i] & 0x3F);
        if (codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint <= 0x9F)) return false;
        at += length;
    }
    return true;
}

bool KeyAcceptable(const std::string& key) {
    return key.size() == 64 && std::all_of(key.begin(), key.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::string Hex64(uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return std::string(48, '0') + text;
}

leaderboard::LeaderboardStore& Store() {
    static std::unique_ptr<leaderboard::LeaderboardStore> store = [] {
        const std::filesystem::path dir = fuzz::Scratch::Get().Dir() / "store";
        std::filesystem::create_directories(dir);
        std::string error;
        auto opened = leaderboard::LeaderboardStore::Open(dir / "leaderboard.db", &error);
        FUZZ_CHECK(opened != nullptr, "a new store cannot be opened");
        return opened;
    }();
    return *store;
}

struct Upload {
    std::string name;
    int32_t score;
    std::string extra;
    uint64_t date;
};

bool BetterThan(const std::pair<std::string, Upload>& a, const std::pair<std::string, Upload>& b) {
    return std::tuple(-static_cast<int64_t>(a.second.score), a.second.date, a.first) <
           std::tuple(-static_cast<int64_t>(b.second.score), b.second.date, b.first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)kQuiet;
    fuzz::Bytes in(data, size);
    // Each input plays on a board of its own, so inputs do not see each other's entries.
    static uint64_t inputs = 0;
    const std::string board = Hex64(++inputs);
    std::map<std::string, Upload> model;  // by identity
    constexpr uint64_t kNow = 1'900'000'000;

    for (int step = 0; step < 64 && !in.Empty(); ++step) {
        const uint8_t op = in.Byte();
        if (op % 4 == 3) {
            const std::string key = in.Text(70);
            FUZZ_CHECK(leaderboard::IsValidBoardKey(key) == KeyAcceptable(key),
                       "the board key rule disagrees");
            continue;
        }
        if (op % 4 != 2) {
            const std::string userId = Hex64(in.Byte() % 6 + 1);
            Upload upload{in.Text(72), static_cast<int32_t>(in.U32()), in.Text(8), in.U32() % (2 * kNow)};
            const bool acceptable = NameAcceptable(upload.name);
            FUZZ_CHECK(!leaderboard::UserNameProblem(upload.name) == acceptable,
                       "the user name rule disagrees");
            if (!acceptable || leaderboard::UserNameProblem(upload.extra)) continue;
            std::string error;
            FUZZ_CHECK(
                Store().Upsert(board, userId, upload.name, upload.score, upload.extra, upload.date, &error),
                "an upload was not stored");
            model[userId] = upload;
            continue;
        }

        leaderboard::LeaderboardQuery query;
        query.skip = static_cast<int8_t>(in.Byte());
        query.take = static_cast<int8_t>(in.Byte());
        const uint8_t how = in.Byte();
        if (how & 1) query.userName = in.Text(8);
        query.period = static_cast<leaderboard::TimePeriod>((how >> 1) % 4);
        std::string error;
        auto fetched = Store().Fetch(board, query, kNow, &error);
        FUZZ_CHECK(fetched.has_value(), "a fetch failed");

        std::vector<std::pair<std::string, Upload>> ranked(model.begin(), model.end());
        std::sort(ranked.begin(), ranked.end(), BetterThan);
        int32_t lastRank = 0;
        for (const auto& entry : *fetched) {
            auto it = model.find(entry.userId);
            FUZZ_CHECK(it != model.end(), "an entry nobody uploaded");
            FUZZ_CHECK(entry.userName == it->second.name && entry.score == it->second.score &&
                           entry.extra == it->second.extra && entry.date == it->second.date,
                       "an entry is not its identity's last upload");
            FUZZ_CHECK(!query.userName || entry.userName == *query.userName,
                       "the name filter let one through");
            FUZZ_CHECK(entry.rank > lastRank, "entries out of rank order");
            lastRank = entry.rank;
        }
        FUZZ_CHECK(fetched->size() <= static_cast<size_t>(std::max<int>(query.take, 0)),
                   "more entries than taken");
        if (query.period != leaderboard::TimePeriod::AllTime) continue;

        // Over all time the answer is known exactly.
        std::vector<std::pair<int32_t, const std::pair<std::string, Upload>*>> expected;
        for (size_t i = 0; i < ranked.size(); ++i) {
            if (!query.userName || ranked[i].second.name == *query.userName)
                expected.emplace_back(static_cast<int32_t>(i + 1), &ranked[i]);
        }
        const size_t skip = static_cast<size_t>(std::max<int>(query.skip, 0));
        expected.erase(expected.begin(),
                       expected.begin() + static_cast<std::ptrdiff_t>(std::min(skip, expected.size())));
        expected.resize(std::min(expected.size(), static_cast<size_t>(std::max<int>(query.take, 0))));
        FUZZ_CHECK(fetched->size() == expected.size(),
                   "a fetch over all time has the wrong number of entries");
        for (size_t i = 0; i < expected.size(); ++i) {
            FUZZ_CHECK((*fetched)[i].rank == expected[i].first, "a rank is not the place on the board");
            FUZZ_CHECK((*fetched)[i].userId == expected[i].second->first, "entries in the wrong order");
        }
    }
    return 0;
}
