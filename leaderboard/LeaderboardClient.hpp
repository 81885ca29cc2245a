#pragma once
// The game's front to the online leaderboard, whatever carries the requests. Both operations
// return at once; their answers come later, on the main thread, from Poll:
// - Upload: completion(true) on success; on any failure completion(false), then error(text).
// - Fetch: completion(entries) on success, in the service's order, at most `take` of them;
//   on any failure completion(empty), then error(text).
// A request the client refuses before sending (see Upload and Fetch) writes a log line
// "Leaderboard: ..." and is answered by neither callback. Empty callbacks are allowed; requests
// still outstanding when the client is destroyed are never answered.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "leaderboard/LeaderboardTypes.hpp"

namespace leaderboard {

class LeaderboardClient {
public:
    using UploadDone = std::function<void(bool)>;
    using ErrorFn = std::function<void(const std::string&)>;
    using FetchDone = std::function<void(const std::vector<LeaderboardEntry>&)>;
    using RewardsDone = std::function<void(const RewardTable&)>;

    virtual ~LeaderboardClient() = default;

    // Uploads this installation's entry. Refused when the user name is empty, longer than 64
    // bytes, not valid UTF-8 or holds a control character; when the board has no valid
    // public key; or when the client holds no identity.
    virtual void Upload(const BoardConfig& board, const std::string& userName, int32_t score, UploadDone done,
                        ErrorFn error, std::optional<std::string> extra = {}) = 0;

    // Fetches a board's entries. Refused when the board has no valid public key.
    virtual void Fetch(const BoardConfig& board, const LeaderboardQuery& query, FetchDone done,
                       ErrorFn error) = 0;

    // Fetches the rewards of the weekly places: completion(table) on success (empty with the
    // local transport, which keeps none); on any failure completion(empty), then error(text).
    virtual void FetchRewards(RewardsDone done, ErrorFn error) = 0;

    // Called once a frame on the main thread; every callback runs from here and nowhere else.
    // An answer comes no earlier than the second Poll after its request, so always in a later
    // frame than the request, wherever in its frame the game calls Poll.
    virtual void Poll() = 0;

    // This installation's public id; empty when the client holds no identity.
    virtual const std::string& PublicId() const = 0;

    // True when `entry` was uploaded from this installation (exact comparison of public ids).
    bool IsOwnEntry(const LeaderboardEntry& entry) const {
        return !PublicId().empty() && entry.userId == PublicId();
    }
};

// When the local transport's answers reach Poll.
enum class LocalAnswers {
    // As soon as its worker thread has them; Poll never waits. The game's choice.
    WhenReady,
    // The worker starts on a request at the next Poll, which waits until it has run all it
    // was given: the answers are then due after a fixed number of Polls, as if the work were
    // done inside Poll. For worlds on a stepped clock, whose frames take no real time.
    Lockstep,
};

// A client on the local transport: the identity and the database "leaderboard.db" both live
// in `dataDir`.
std::unique_ptr<LeaderboardClient> MakeLocalClient(const std::filesystem::path& dataDir,
                                                   LocalAnswers answers = LocalAnswers::WhenReady);

}  // namespace leaderboard
