#include "leaderboard/server/PostgresScoreStore.hpp"

#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "leaderboard/server/PgPool.hpp"

namespace leaderboard::server {
namespace {

// Held for the migration's transaction only, so processes starting together migrate one after
// the other and the later ones find the work done.
constexpr const char* kMigrationLock = "SELECT pg_advisory_xact_lock(4172017001)";

// The schema, one step per version; a database at version N runs the steps after N. Steps are
// never edited once released: a change is a new step.
//
// Boards and user ids are hex and compared byte by byte ("C"), the order SQLite uses too, so
// both backends break ties of score and date the same way. The rank index holds the board
// order; a rank is then two index range counts (higher scores; the same score, earlier), and
// the period index makes the weekly purge a range delete of the stale entries only.
constexpr const char* kMigrations[] = {
    "CREATE TABLE service_entries ("
    " board text COLLATE \"C\" NOT NULL,"
    " user_id text COLLATE \"C\" NOT NULL,"
    " name text NOT NULL,"
    " score integer NOT NULL,"
    " date_ms bigint NOT NULL,"
    " extra text NOT NULL,"
    " period bigint NOT NULL,"
    " PRIMARY KEY (board, user_id));"
    "CREATE INDEX service_entries_rank ON service_entries (board, score DESC, date_ms, user_id);"
    "CREATE INDEX service_entries_name ON service_entries (board, name);"
    "CREATE INDEX service_entries_period ON service_entries (board, period);"
    // The newest period each board with periods has taken; see WriteBoard.
    "CREATE TABLE service_board_periods ("
    " board text COLLATE \"C\" PRIMARY KEY,"
    " period bigint NOT NULL);"
    "CREATE TABLE service_feedback ("
    " id bigserial PRIMARY KEY,"
    " name text NOT NULL,"
    " feedback text NOT NULL,"
    " date_ms bigint NOT NULL);",
};
constexpr int kSchemaVersion = static_cast<int>(std::size(kMigrations));

// Prepared on every connection.
const std::vector<PgStatement> kStatements = {
    {"period_of", "SELECT period FROM service_board_periods WHERE board = $1"},
    {"period_share", "SELECT period FROM service_board_periods WHERE board = $1 FOR SHARE"},
    {"period_advance",
     "INSERT INTO service_board_periods (board, period) VALUES ($1, $2) ON CONFLICT (board) DO UPDATE"
     " SET period = excluded.period WHERE service_board_periods.period < excluded.period"},
    {"delete_older", "DELETE FROM service_entries WHERE board = $1 AND period < $2"},
    {"upsert_replace",
     "INSERT INTO service_entries (board, user_id, name, score, date_ms, extra, period)"
     " VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (board, user_id) DO UPDATE SET"
     " name = excluded.name, score = excluded.score, date_ms = excluded.date_ms,"
     " extra = excluded.extra, period = excluded.period"},
    // An entry is replaced by a strictly higher score, or by any score of another period.
    {"upsert_keep_best",
     "INSERT INTO service_entries (board, user_id, name, score, date_ms, extra, period)"
     " VALUES ($1, $2, $3, $4, $5, $6, $7) ON CONFLICT (board, user_id) DO UPDATE SET"
     " name = excluded.name, score = excluded.score, date_ms = excluded.date_ms,"
     " extra = excluded.extra, period = excluded.period"
     " WHERE excluded.score > service_entries.score OR excluded.period <> service_entries.period"},
    // 1 + the entries before this one in board order, counted on the rank index in two ranges.
    {"rank_of",
     "SELECT 1 + (SELECT count(*) FROM service_entries o WHERE o.board = e.board AND o.score > e.score)"
     " + (SELECT count(*) FROM service_entries o WHERE o.board = e.board AND o.score = e.score"
     " AND (o.date_ms, o.user_id) < (e.date_ms, e.user_id))"
     " FROM service_entries e WHERE e.board = $1 AND e.user_id = $2"},
    {"fetch_top",
     "SELECT name, score, date_ms, extra, user_id, $2::bigint + row_number() OVER (ORDER BY score DESC, "
     "date_ms,"
     " user_id) FROM (SELECT name, score, date_ms, extra, user_id FROM service_entries WHERE board = $1"
     " ORDER BY score DESC, date_ms, user_id LIMIT $3 OFFSET $2) page ORDER BY score DESC, date_ms, user_id"},
    {"fetch_by_name",
     "SELECT e.name, e.score, e.date_ms, e.extra, e.user_id,"
     " 1 + (SELECT count(*) FROM service_entries o WHERE o.board = e.board AND o.score > e.score)"
     " + (SELECT count(*) FROM service_entries o WHERE o.board = e.board AND o.score = e.score"
     " AND (o.date_ms, o.user_id) < (e.date_ms, e.user_id))"
     " FROM service_entries e WHERE e.board = $1 AND e.name = $4"
     " ORDER BY e.score DESC, e.date_ms, e.user_id LIMIT $3 OFFSET $2"},
    {"add_feedback", "INSERT INTO service_feedback (name, feedback, date_ms) VALUES ($1, $2, $3)"},
    {"list_feedback", "SELECT id, name, feedback, date_ms FROM service_feedback ORDER BY id"},
    {"delete_entry", "DELETE FROM service_entries WHERE board = $1 AND user_id = $2 RETURNING 1"},
};

// A transaction that lost a serialisation race or a deadlock is run again this many times
// before the request is answered "unavailable".
constexpr int kAttempts = 5;

using Params = std::vector<std::optional<std::string>>;

std::string Number(int64_t value) { return std::to_string(value); }

// Runs `body` inside BEGIN ... COMMIT on one leased connection, again on a conflict. `body`
// returns Ok to commit; anything else rolls back (the lease does when it is given back).
template <class Body>
std::string RunTransaction(PgPool& pool, Body&& body) {
    std::string error;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        auto lease = pool.Acquire(&error);
        if (!lease) return error;
        PgOutcome outcome = lease->Command("BEGIN", &error);
        if (outcome == PgOutcome::Ok) outcome = body(*lease, error);
        if (outcome == PgOutcome::Ok) outcome = lease->Command("COMMIT", &error);
        if (outcome == PgOutcome::Ok) return {};
        if (outcome != PgOutcome::Conflict) return error.empty() ? "PostgreSQL: transaction failed" : error;
    }
    return error;
}

// Writes one board of an upload. On a board with periods the board's newest period is kept in
// service_board_periods: a write of the current period (or an older one) holds that row shared,
// so writes of one week run side by side; the first write of a newer period takes the row
// exclusively, which waits for the writes of the older period to commit, and then deletes the
// older entries, theirs included. So no entry of an older week is left behind by a write that
// committed just after the purge.
PgOutcome WriteBoard(PgPool::Lease& lease, const Upload& upload, const BoardWrite& write,
                     std::string& error) {
    const std::string period = Number(write.period);
    if (write.period != 0) {
        PgRows current;
        PgOutcome outcome = lease.Exec("period_of", {write.boardKey}, &current, &error);
        if (outcome != PgOutcome::Ok) return outcome;
        const bool advances = current.Count() == 0 || current.Integer(0, 0) < write.period;
        outcome = advances ? lease.Exec("period_advance", {write.boardKey, period}, nullptr, &error)
                           : lease.Exec("period_share", {write.boardKey}, nullptr, &error);
        if (outcome != PgOutcome::Ok) return outcome;
        outcome = lease.Exec("delete_older", {write.boardKey, period}, nullptr, &error);
        if (outcome != PgOutcome::Ok) return outcome;
    }
    return lease.Exec(write.policy == WritePolicy::KeepBest ? "upsert_keep_best" : "upsert_replace",
                      {write.boardKey, upload.userId, upload.userName, Number(upload.score),
                       Number(upload.dateMs), write.extra, period},
                      nullptr, &error);
}

std::vector<ScoreEntry> ReadEntries(const PgRows& rows) {
    std::vector<ScoreEntry> entries;
    entries.reserve(static_cast<std::size_t>(rows.Count()));
    for (int row = 0; row < rows.Count(); ++row) {
        entries.push_back(ScoreEntry{.userName = rows.Text(row, 0),
                                     .score = static_cast<int32_t>(rows.Integer(row, 1)),
                                     .dateMs = rows.Integer(row, 2),
                                     .extra = rows.Text(row, 3),
                                     .rank = static_cast<int32_t>(rows.Integer(row, 5)),
                                     .userId = rows.Text(row, 4)});
    }
    return entries;
}

class PostgresScoreStore final : public ScoreStore {
public:
    PostgresScoreStore(const std::string& conninfo, std::size_t connections)
        : pool_(conninfo, connections, kStatements) {}

    StoreResult<int32_t> Submit(const Upload& upload) override {
        int32_t rank = 0;
        std::string error = RunTransaction(pool_, [&](PgPool::Lease& lease, std::string& err) {
            for (const BoardWrite& write : upload.writes) {
                PgOutcome outcome = WriteBoard(lease, upload, write, err);
                if (outcome != PgOutcome::Ok) return outcome;
            }
            if (upload.writes.empty()) return PgOutcome::Ok;
            PgRows rows;
            PgOutcome outcome =
                lease.Exec("rank_of", {upload.writes.front().boardKey, upload.userId}, &rows, &err);
            if (outcome != PgOutcome::Ok) return outcome;
            if (rows.Count() != 1) {
                err = "the uploaded entry is missing";
                return PgOutcome::Failed;
            }
            rank = static_cast<int32_t>(rows.Integer(0, 0));
            return PgOutcome::Ok;
        });
        if (!error.empty()) return StoreResult<int32_t>::Unavailable(error);
        return StoreResult<int32_t>::Ok(rank);
    }

    StoreResult<std::vector<ScoreEntry>> Fetch(const FetchQuery& query) override {
        using Result = StoreResult<std::vector<ScoreEntry>>;
        std::string error;
        PgRows rows;
        Params params{query.boardKey, Number(query.skip), Number(query.take)};
        if (query.userName) params.push_back(*query.userName);
        if (!Read(query.userName ? "fetch_by_name" : "fetch_top", params, rows, error))
            return Result::Unavailable(error);
        return Result::Ok(ReadEntries(rows));
    }

    // Several service processes write one database, and PostgreSQL tells none of them of the
    // others' commits without a round trip that costs as much as the fetch itself.
    std::optional<uint64_t> Generation() override { return std::nullopt; }

    StoreResult<Done> AddFeedback(const std::string& name, const std::string& feedback,
                                  int64_t dateMs) override {
        std::string error;
        PgRows rows;
        if (!Read("add_feedback", {name, feedback, Number(dateMs)}, rows, error))
            return StoreResult<Done>::Unavailable(error);
        return StoreResult<Done>::Ok({});
    }

    StoreResult<Done> PutEntry(const std::string& boardKey, const ScoreEntry& entry) override {
        std::string error;
        PgRows rows;
        if (!Read("upsert_replace",
                  {boardKey, entry.userId, entry.userName, Number(entry.score), Number(entry.dateMs),
                   entry.extra, Number(0)},
                  rows, error))
            return StoreResult<Done>::Unavailable(error);
        return StoreResult<Done>::Ok({});
    }

    StoreResult<bool> DeleteEntry(const std::string& boardKey, const std::string& userId) override {
        std::string error;
        PgRows rows;
        if (!Read("delete_entry", {boardKey, userId}, rows, error))
            return StoreResult<bool>::Unavailable(error);
        return StoreResult<bool>::Ok(rows.Count() > 0);
    }

    StoreResult<std::vector<FeedbackRecord>> ListFeedback() override {
        using Result = StoreResult<std::vector<FeedbackRecord>>;
        std::string error;
        PgRows rows;
        if (!Read("list_feedback", {}, rows, error)) return Result::Unavailable(error);
        std::vector<FeedbackRecord> records;
        for (int row = 0; row < rows.Count(); ++row) {
            records.push_back(FeedbackRecord{.id = rows.Integer(row, 0),
                                             .name = rows.Text(row, 1),
                                             .feedback = rows.Text(row, 2),
                                             .dateMs = rows.Integer(row, 3)});
        }
        return Result::Ok(std::move(records));
    }

private:
    // One statement on its own (autocommit: a single statement is its own transaction).
    bool Read(std::string_view statement, const Params& params, PgRows& rows, std::string& error) {
        auto lease = pool_.Acquire(&error);
        return lease && lease->Exec(statement, params, &rows, &error) == PgOutcome::Ok;
    }

    PgPool pool_;
};

// Brings the database to kSchemaVersion; an empty text when it is there.
std::string Migrate(const std::string& conninfo) {
    PgPool pool(conninfo, 1, {});
    return RunTransaction(pool, [](PgPool::Lease& lease, std::string& error) {
        PgOutcome outcome = lease.Command(kMigrationLock, &error);
        if (outcome == PgOutcome::Ok)
            outcome =
                lease.Command("CREATE TABLE IF NOT EXISTS schema_version (version integer NOT NULL)", &error);
        PgRows rows;
        if (outcome == PgOutcome::Ok)
            outcome = lease.Query("SELECT coalesce(max(version), 0) FROM schema_version", {}, &rows, &error);
        if (outcome != PgOutcome::Ok) return outcome;
        const long long version = rows.Integer(0, 0);
        if (version > kSchemaVersion) {
            error = "the database holds schema version " + std::to_string(version) +
                    ", newer than this build's " + std::to_string(kSchemaVersion);
            return PgOutcome::Failed;
        }
        for (long long step = version; step < kSchemaVersion; ++step) {
            outcome = lease.Command(kMigrations[step], &error);
            if (outcome != PgOutcome::Ok) return outcome;
        }
        if (version == kSchemaVersion) return PgOutcome::Ok;
        outcome = lease.Command("DELETE FROM schema_version", &error);
        if (outcome != PgOutcome::Ok) return outcome;
        return lease.Query("INSERT INTO schema_version (version) VALUES ($1)", {Number(kSchemaVersion)},
                           nullptr, &error);
    });
}

}  // namespace

std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& conninfo, std::string& error,
                                              std::size_t connections) {
    error = Migrate(conninfo);
    if (!error.empty()) return nullptr;
    return std::make_unique<PostgresScoreStore>(conninfo, connections);
}

}  // namespace leaderboard::server
