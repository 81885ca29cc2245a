#pragma once
// Where the leaderboard service keeps its boards and feedback. One abstract class, two
// backends (SQLite for one machine, PostgreSQL for several service processes sharing one
// database); the service talks only to this interface, so both backends must agree on every
// rule written here, and the conformance suite in tests/leaderboard/ScoreStoreConformance.hpp
// holds each of them to it.
//
// The store knows nothing of HTTP, weeks or which board mirrors which: the service plans an
// upload (which boards, which policy, which extra text, which week) and the store carries the
// plan out in one transaction. That keeps the calendar and the mirror policy in one place and
// the backends small.
//
// Every operation may be called from several threads at once. A failure of the storage itself
// (file or server unreachable, disk full, connection lost) is reported as a StoreResult
// without a value whose `error` names what failed; the service answers it with 503 and logs
// `error`, so an error text never holds a secret (stores never see one: only public ids).
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace leaderboard::server {

// A value, or the reason the storage could not give one. Only storage failures come back
// here; input the service has already validated cannot fail.
template <class T>
struct StoreResult {
    std::optional<T> value;
    std::string error;  // set exactly when `value` is empty

    static StoreResult Ok(T v) { return StoreResult{std::move(v), {}}; }
    static StoreResult Unavailable(std::string why) { return StoreResult{std::nullopt, std::move(why)}; }
    bool ok() const { return value.has_value(); }
};

// The empty value of an operation that only succeeds or fails.
struct Done {};

// How one board takes an upload, for an identity that already has an entry there.
enum class WritePolicy {
    // The upload replaces the entry whole (name, score, date, extra), even with a lower score.
    Replace,
    // The upload replaces the entry only when its score is strictly higher; otherwise the
    // entry stays as it was (name, date and extra included). An entry of another period
    // (below) never counts: it is replaced.
    KeepBest,
};

// One board an upload writes to.
struct BoardWrite {
    std::string boardKey;  // 64 lowercase hex
    WritePolicy policy = WritePolicy::Replace;
    std::string extra;  // stored as the entry's extra text
    // The period the entry belongs to; 0 on boards without periods. On a board with periods
    // (the weekly ones, where it is the week's key: larger is later) the write first deletes
    // every entry of the board whose period is smaller, so the board holds one week only.
    int64_t period = 0;
};

// One upload as the service planned it; the store applies it atomically: every write or none.
struct Upload {
    std::string userId;    // public id: 64 lowercase hex, SHA-256 of the installation's secret
    std::string userName;  // already validated
    int32_t score = 0;     // already validated
    int64_t dateMs = 0;    // upload time, ms since 1970 UTC
    // writes[0] is the board the upload was sent to; its rank is what Submit returns. The
    // others are its mirrors. Keys are distinct.
    std::vector<BoardWrite> writes;
};

// One entry as a fetch returns it.
struct ScoreEntry {
    std::string userName;
    int32_t score = 0;
    int64_t dateMs = 0;  // ms since 1970 UTC
    std::string extra;
    int32_t rank = 0;  // place on the whole board, 1 the best
    std::string userId;
};

// Board order, the same in every backend: higher score first, then the earlier date, then the
// smaller user id (so no two entries share a place). An entry's rank is 1 + the number of the
// board's entries before it in this order; the database computes it (from an index), never
// the service by reading the board.
struct FetchQuery {
    std::string boardKey;
    int32_t skip = 0;  // >= 0; entries passed over, after the name filter
    int32_t take = 1;  // >= 1; at most this many entries
    // Exact, case-sensitive name filter; ranks stay those of the whole board.
    std::optional<std::string> userName;
};

struct FeedbackRecord {
    int64_t id = 0;  // increases with each insert
    std::string name;
    std::string feedback;
    int64_t dateMs = 0;
};

class ScoreStore {
public:
    virtual ~ScoreStore() = default;

    // Applies `upload` in one transaction and returns the uploader's rank on writes[0]
    // afterwards. An upload answered with a rank is durable: it survives a crash of the
    // process or the machine from that moment on.
    virtual StoreResult<int32_t> Submit(const Upload& upload) = 0;

    // The board's entries in board order, filtered by name, then `skip` passed over and at
    // most `take` returned. An unknown or empty board gives none.
    virtual StoreResult<std::vector<ScoreEntry>> Fetch(const FetchQuery& query) = 0;

    // A number that is never smaller than before and grows with every committed write that
    // can change what Fetch returns: at once for the store's own writes, within a millisecond
    // for a write through another connection to the same database (another process). A Fetch
    // begun after reading it sees every write it stands for. nullopt when the store cannot
    // tell cheaply, and then no fetch reply may be kept for later.
    virtual std::optional<uint64_t> Generation() = 0;

    // Keeps one feedback message; durable once it returns a value.
    virtual StoreResult<Done> AddFeedback(const std::string& name, const std::string& feedback,
                                          int64_t dateMs) = 0;

    // Admin: sets `entry` on `boardKey` as given (rank ignored), replacing the identity's entry
    // whole, touching no other board and no period.
    virtual StoreResult<Done> PutEntry(const std::string& boardKey, const ScoreEntry& entry) = 0;
    // Admin: deletes the identity's entry on the board; true when there was one.
    virtual StoreResult<bool> DeleteEntry(const std::string& boardKey, const std::string& userId) = 0;
    // Admin: every feedback message, oldest first.
    virtual StoreResult<std::vector<FeedbackRecord>> ListFeedback() = 0;
};

}  // namespace leaderboard::server
