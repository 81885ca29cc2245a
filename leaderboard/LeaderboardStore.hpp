#pragma once
// The boards themselves: one SQLite file holding every board's entries, one entry per
// identity per board. It knows nothing of clients, callbacks or frames, so the local
// transport and the leaderboard service use it alike. Calls are serialised inside, so one
// store may be shared by several threads.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "leaderboard/LeaderboardTypes.hpp"

namespace leaderboard {

class LeaderboardStore {
public:
    // Opens or creates the database file (WAL journal, busy timeout). Returns null when the
    // file cannot be opened or is not a leaderboard database; `error` then names the file.
    // `damaged` (when given) then tells the two apart: true for a file that is there but is
    // no leaderboard database (not SQLite, damaged, or another program's tables), which is
    // left untouched; false for one that cannot be reached now (no access, a directory,
    // locked by another connection for longer than the busy timeout).
    static std::unique_ptr<LeaderboardStore> Open(const std::filesystem::path& path,
                                                  std::string* error = nullptr, bool* damaged = nullptr);
    ~LeaderboardStore();
    LeaderboardStore(const LeaderboardStore&) = delete;
    LeaderboardStore& operator=(const LeaderboardStore&) = delete;

    // Stores an upload as `userId`'s entry on `boardKey`, replacing that identity's earlier
    // entry whole: name, score, extra and date are the newest upload's, even a lower score.
    // `unixTimeSeconds` is the upload date. False, with `error` set, when it cannot be written.
    bool Upsert(std::string_view boardKey, std::string_view userId, std::string_view userName, int32_t score,
                std::string_view extra, uint64_t unixTimeSeconds, std::string* error = nullptr);

    // The entries of `boardKey` uploaded within `query.period` (as of `nowUnixSeconds`),
    // best first: higher score, then earlier date. Each entry's rank is its place among all
    // of the period's entries; the name filter, skip and take then pick from that list.
    // nullopt, with `error` set, when the database cannot be read.
    std::optional<std::vector<LeaderboardEntry>> Fetch(std::string_view boardKey,
                                                       const LeaderboardQuery& query, uint64_t nowUnixSeconds,
                                                       std::string* error = nullptr);

    const std::filesystem::path& Path() const;
    // True once a call has failed because the file is damaged (SQLite found a page it cannot
    // read); the store then serves nothing more that can be trusted.
    bool Damaged() const;

private:
    struct Impl;
    explicit LeaderboardStore(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

}  // namespace leaderboard
