#include "leaderboard/server/SqliteScoreStore.hpp"

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace leaderboard::server {
namespace {

constexpr std::chrono::steady_clock::duration kForeignWriteCheck = std::chrono::milliseconds(1);
constexpr int kBusyTimeoutMs = 5000;  // another process (an admin command) holding the lock
constexpr size_t kMaxBatch = 512;     // uploads per group commit

constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS service_entries (
    board   TEXT    NOT NULL,
    user_id TEXT    NOT NULL,
    name    TEXT    NOT NULL,
    score   INTEGER NOT NULL,
    date_ms INTEGER NOT NULL,
    extra   TEXT    NOT NULL,
    period  INTEGER NOT NULL,
    PRIMARY KEY (board, user_id)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS service_entries_rank ON service_entries (board, score DESC, date_ms, user_id);
CREATE INDEX IF NOT EXISTS service_entries_name ON service_entries (board, name);
CREATE INDEX IF NOT EXISTS service_entries_period ON service_entries (board, period);
CREATE TABLE IF NOT EXISTS service_feedback (
    id       INTEGER PRIMARY KEY AUTOINCREMENT,
    name     TEXT    NOT NULL,
    feedback TEXT    NOT NULL,
    date_ms  INTEGER NOT NULL
);
)sql";

// Ranks are counted from how many entries each board holds per score prefix. The score,
// offset to 0..2^32-1, is read as eight hexadecimal digits, and level k counts the entries per
// value of its top 8-k digits (the offset score >> 4k). The entries above a score are then at
// most 15 counts on each level, however large the board; counting them on the rank index
// took a step per entry above (milliseconds per upload on a board of some ten thousand).
// Triggers keep the counts with every write, also an admin command's from another process.
constexpr int kCountLevels = 8;
// Schema version 1: the counts table and its triggers.
constexpr int kSchemaVersion = 1;

// The offset score of `row` (NEW, OLD, or a parameter) shifted to `level`.
std::string PrefixOf(const std::string& score, int level) {
    return "((" + score + " + 2147483648) >> " + std::to_string(4 * level) + ")";
}

// The trigger statements that count `row` (NEW or OLD) in (+1) or out (-1) on every level.
std::string CountStatements(const std::string& row, int delta) {
    std::string sql;
    for (int level = 0; level < kCountLevels; ++level) {
        const std::string where = "board = " + row + ".board AND level = " + std::to_string(level) +
                                  " AND prefix = " + PrefixOf(row + ".score", level);
        if (delta > 0) {
            sql += "INSERT INTO service_score_counts (board, level, prefix, entries) VALUES (" + row +
                   ".board, " + std::to_string(level) + ", " + PrefixOf(row + ".score", level) +
                   ", 1) ON CONFLICT (board, level, prefix) DO UPDATE SET entries = entries + 1;\n";
        } else {
            sql += "DELETE FROM service_score_counts WHERE " + where + " AND entries = 1;\n";
            sql += "UPDATE service_score_counts SET entries = entries - 1 WHERE " + where + ";\n";
        }
    }
    return sql;
}

const std::string& CountsSchema() {
    static const std::string sql =
        "CREATE TABLE IF NOT EXISTS service_score_counts (board TEXT NOT NULL, level INTEGER NOT NULL, "
        "prefix INTEGER NOT NULL, entries INTEGER NOT NULL, PRIMARY KEY (board, level, prefix)) WITHOUT "
        "ROWID;\n"
        "CREATE TRIGGER IF NOT EXISTS service_entries_count_insert AFTER INSERT ON service_entries BEGIN\n" +
        CountStatements("NEW", 1) +
        "END;\n"
        "CREATE TRIGGER IF NOT EXISTS service_entries_count_delete AFTER DELETE ON service_entries BEGIN\n" +
        CountStatements("OLD", -1) +
        "END;\n"
        "CREATE TRIGGER IF NOT EXISTS service_entries_count_update AFTER UPDATE OF board, score ON "
        "service_entries WHEN OLD.board <> NEW.board OR OLD.score <> NEW.score BEGIN\n" +
        CountStatements("OLD", -1) + CountStatements("NEW", 1) + "END;\n";
    return sql;
}

// Counts the entries a database of schema version 0 already holds.
const std::string& CountExisting() {
    static const std::string sql = [] {
        std::string levels;
        for (int level = 0; level < kCountLevels; ++level)
            levels += (level ? " UNION ALL SELECT " : "SELECT ") + std::to_string(level) + " AS level";
        return "DELETE FROM service_score_counts;\n"
               "INSERT INTO service_score_counts (board, level, prefix, entries) "
               "SELECT board, level, (score + 2147483648) >> (4 * level) AS prefix, COUNT(*) "
               "FROM service_entries, (" +
               levels + ") GROUP BY board, level, prefix;\n";
    }();
    return sql;
}

// 1 + the entries before (score ?2, date ?3, user id ?4) in board order on board ?1: those of a
// higher score from the counts, those of the same score from the rank index.
const std::string& RankOfSql() {
    static const std::string sql = [] {
        std::string text = "SELECT 1";
        for (int level = 0; level < kCountLevels; ++level) {
            const std::string prefix = PrefixOf("?2", level);
            const std::string counts = "SELECT COALESCE(SUM(entries), 0) FROM service_score_counts";
            text += " + (" + counts + " WHERE board = ?1 AND level = " + std::to_string(level) +
                    " AND prefix > " + prefix + " AND prefix <= (" + prefix + " | 15))";
        }
        const std::string sameScore = "SELECT COUNT(*) FROM service_entries WHERE board = ?1 AND score = ?2";
        text +=
            " + (" + sameScore + " AND date_ms < ?3) + (" + sameScore + " AND date_ms = ?3 AND user_id < ?4)";
        return text;
    }();
    return sql;
}

constexpr const char* kDeleteOlderPeriods = "DELETE FROM service_entries WHERE board = ?1 AND period < ?2";
// KeepBest: an entry is replaced by a strictly higher score, or by any score of another period.
constexpr const char* kUpsertKeepBest =
    "INSERT INTO service_entries (board, user_id, name, score, date_ms, extra, period) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (board, user_id) DO UPDATE SET "
    "name = excluded.name, score = excluded.score, date_ms = excluded.date_ms, extra = excluded.extra, "
    "period = excluded.period "
    "WHERE excluded.score > service_entries.score OR excluded.period <> service_entries.period";
constexpr const char* kUpsertReplace =
    "INSERT INTO service_entries (board, user_id, name, score, date_ms, extra, period) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (board, user_id) DO UPDATE SET "
    "name = excluded.name, score = excluded.score, date_ms = excluded.date_ms, extra = excluded.extra, "
    "period = excluded.period";
constexpr const char* kStoredOrder =
    "SELECT score, date_ms FROM service_entries WHERE board = ?1 AND user_id = ?2";
constexpr const char* kDataVersion = "PRAGMA data_version";
constexpr const char* kFetchTop =
    "SELECT name, score, date_ms, extra, user_id, "
    "?2 + ROW_NUMBER() OVER (ORDER BY score DESC, date_ms, user_id) FROM "
    "(SELECT name, score, date_ms, extra, user_id FROM service_entries WHERE board = ?1 "
    "ORDER BY score DESC, date_ms, user_id LIMIT ?3 OFFSET ?2) "
    "ORDER BY score DESC, date_ms, user_id";
// The rank column is counted afterwards (RankOf), in the same read transaction.
constexpr const char* kFetchByName =
    "SELECT name, score, date_ms, extra, user_id, 0 FROM service_entries WHERE board = ?1 AND name = ?4 "
    "ORDER BY score DESC, date_ms, user_id LIMIT ?3 OFFSET ?2";
constexpr const char* kAddFeedback =
    "INSERT INTO service_feedback (name, feedback, date_ms) VALUES (?1, ?2, ?3)";
constexpr const char* kListFeedback = "SELECT id, name, feedback, date_ms FROM service_feedback ORDER BY id";
constexpr const char* kDeleteEntry = "DELETE FROM service_entries WHERE board = ?1 AND user_id = ?2";

// One connection with its prepared statements, used by one thread at a time.
class Connection {
public:
    ~Connection() {
        for (auto& [sql, stmt] : statements_) sqlite3_finalize(stmt);
        sqlite3_close_v2(db_);
    }

    // Opens `path`; false with `error` set when it cannot.
    bool Open(const std::filesystem::path& path, bool create, std::string& error) {
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (create ? SQLITE_OPEN_CREATE : 0);
        if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
            error = path.string() + ": " + (db_ ? sqlite3_errmsg(db_) : "cannot open");
            return false;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        std::string why;
        if (!Exec("PRAGMA synchronous=FULL", why)) {
            error = path.string() + ": " + why;
            return false;
        }
        return true;
    }

    bool Exec(const char* sql, std::string& error) {
        char* message = nullptr;
        if (sqlite3_exec(db_, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            error = message ? message : sqlite3_errmsg(db_);
            sqlite3_free(message);
            return false;
        }
        return true;
    }

    // The cached statement for `sql` (a constant above), reset and unbound; null with
    // `error` set when it does not prepare.
    sqlite3_stmt* Statement(const char* sql, std::string& error) {
        auto found = statements_.find(sql);
        if (found != statements_.end()) {
            sqlite3_reset(found->second);
            sqlite3_clear_bindings(found->second);
            return found->second;
        }
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(db_);
            return nullptr;
        }
        statements_.emplace(sql, stmt);
        return stmt;
    }

    std::string Error() const { return sqlite3_errmsg(db_); }
    sqlite3* Handle() const { return db_; }

    // Whether a connection other than this one committed since the last call (true on the
    // first); nullopt when the database cannot be read.
    std::optional<bool> OthersCommitted() {
        std::string error;
        sqlite3_stmt* stmt = Statement(kDataVersion, error);
        if (!stmt || sqlite3_step(stmt) != SQLITE_ROW) {
            if (stmt) sqlite3_reset(stmt);
            return std::nullopt;
        }
        const int64_t version = sqlite3_column_int64(stmt, 0);
        sqlite3_reset(stmt);
        const bool changed = !dataVersion_ || *dataVersion_ != version;
        dataVersion_ = version;
        return changed;
    }

private:
    sqlite3* db_ = nullptr;
    std::unordered_map<const char*, sqlite3_stmt*> statements_;
    std::optional<int64_t> dataVersion_;
};

void BindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string ColumnText(sqlite3_stmt* stmt, int column) {
    const auto* text = sqlite3_column_text(stmt, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

// Runs a statement that returns no rows; false with `error` set on failure.
bool StepDone(Connection& conn, sqlite3_stmt* stmt, std::string& error) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
        error = conn.Error();
        return false;
    }
    return true;
}

bool ReadEntries(Connection& conn, sqlite3_stmt* stmt, std::vector<ScoreEntry>& out, std::string& error) {
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        out.push_back(ScoreEntry{.userName = ColumnText(stmt, 0),
                                 .score = sqlite3_column_int(stmt, 1),
                                 .dateMs = sqlite3_column_int64(stmt, 2),
                                 .extra = ColumnText(stmt, 3),
                                 .rank = sqlite3_column_int(stmt, 5),
                                 .userId = ColumnText(stmt, 4)});
    }
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE) {
        error = conn.Error();
        return false;
    }
    return true;
}

bool WriteEntry(Connection& conn, const std::string& board, const ScoreEntry& entry, WritePolicy policy,
                int64_t period, std::string& error) {
    sqlite3_stmt* stmt =
        conn.Statement(policy == WritePolicy::KeepBest ? kUpsertKeepBest : kUpsertReplace, error);
    if (!stmt) return false;
    BindText(stmt, 1, board);
    BindText(stmt, 2, entry.userId);
    BindText(stmt, 3, entry.userName);
    sqlite3_bind_int(stmt, 4, entry.score);
    sqlite3_bind_int64(stmt, 5, entry.dateMs);
    BindText(stmt, 6, entry.extra);
    sqlite3_bind_int64(stmt, 7, period);
    return StepDone(conn, stmt, error);
}

// Where an entry stands in board order: what its rank is counted from.
struct BoardPlace {
    int32_t score = 0;
    int64_t dateMs = 0;
};

// The rank `userId` has, or would have, at `place` on `board`; 0 with `error` set on failure.
int32_t RankOf(Connection& conn, const std::string& board, const BoardPlace& place, const std::string& userId,
               std::string& error) {
    sqlite3_stmt* stmt = conn.Statement(RankOfSql().c_str(), error);
    if (!stmt) return 0;
    BindText(stmt, 1, board);
    sqlite3_bind_int(stmt, 2, place.score);
    sqlite3_bind_int64(stmt, 3, place.dateMs);
    BindText(stmt, 4, userId);
    int32_t rank = 0;
    if (sqlite3_step(stmt) == SQLITE_ROW)
        rank = sqlite3_column_int(stmt, 0);
    else
        error = conn.Error();
    sqlite3_reset(stmt);
    return rank;
}

// Applies the upload's writes and reads where it now stands on writes[0] (the stored entry,
// which a KeepBest write may have left as it was).
bool ApplyUpload(Connection& conn, const Upload& upload, BoardPlace& place, std::string& error) {
    for (const BoardWrite& write : upload.writes) {
        if (write.period != 0) {
            sqlite3_stmt* del = conn.Statement(kDeleteOlderPeriods, error);
            if (!del) return false;
            BindText(del, 1, write.boardKey);
            sqlite3_bind_int64(del, 2, write.period);
            if (!StepDone(conn, del, error)) return false;
        }
        ScoreEntry entry{.userName = upload.userName,
                         .score = upload.score,
                         .dateMs = upload.dateMs,
                         .extra = write.extra,
                         .rank = 0,
                         .userId = upload.userId};
        if (!WriteEntry(conn, write.boardKey, entry, write.policy, write.period, error)) return false;
    }
    if (upload.writes.empty()) return true;
    sqlite3_stmt* stmt = conn.Statement(kStoredOrder, error);
    if (!stmt) return false;
    BindText(stmt, 1, upload.writes.front().boardKey);
    BindText(stmt, 2, upload.userId);
    int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) place = BoardPlace{sqlite3_column_int(stmt, 0), sqlite3_column_int64(stmt, 1)};
    sqlite3_reset(stmt);
    if (rc != SQLITE_ROW) {
        error = rc == SQLITE_DONE ? "the uploaded entry is missing" : conn.Error();
        return false;
    }
    return true;
}

class SqliteScoreStore final : public ScoreStore {
public:
    explicit SqliteScoreStore(std::filesystem::path path, std::unique_ptr<Connection> writer)
        : path_(std::move(path)), writerConn_(std::move(writer)), writer_([this] { WriterLoop(); }) {}

    ~SqliteScoreStore() override {
        {
            std::lock_guard lock(queueMutex_);
            stopping_ = true;
        }
        queueReady_.notify_all();
        writer_.join();
    }

    // The rank is counted after the commit on a reader connection, not in the batch: counting
    // walks the index entries above the upload, and on the one writer thread that walk would
    // hold up every other upload's commit. It is the rank just after the upload committed.
    StoreResult<int32_t> Submit(const Upload& upload) override {
        BoardPlace place;
        std::string error = RunWrite(
            [&](Connection& conn, std::string& err) { return ApplyUpload(conn, upload, place, err); });
        if (!error.empty()) return StoreResult<int32_t>::Unavailable(error);
        if (upload.writes.empty()) return StoreResult<int32_t>::Ok(0);
        auto conn = AcquireReader(error);
        if (!conn) return StoreResult<int32_t>::Unavailable(error);
        const int32_t rank = RankOf(*conn, upload.writes.front().boardKey, place, upload.userId, error);
        ReleaseReader(std::move(conn));
        if (rank == 0)
            return StoreResult<int32_t>::Unavailable(error.empty() ? "cannot count the rank" : error);
        return StoreResult<int32_t>::Ok(rank);
    }

    StoreResult<std::vector<ScoreEntry>> Fetch(const FetchQuery& query) override {
        using Result = StoreResult<std::vector<ScoreEntry>>;
        std::string error;
        auto conn = AcquireReader(error);
        if (!conn) return Result::Unavailable(error);
        sqlite3_stmt* stmt = conn->Statement(query.userName ? kFetchByName : kFetchTop, error);
        std::vector<ScoreEntry> entries;
        bool ok = false;
        if (stmt) {
            BindText(stmt, 1, query.boardKey);
            sqlite3_bind_int(stmt, 2, query.skip);
            sqlite3_bind_int(stmt, 3, query.take);
            if (query.userName) BindText(stmt, 4, *query.userName);
            // The entries and their ranks from one snapshot of the board.
            ok = (!query.userName || conn->Exec("BEGIN", error)) && ReadEntries(*conn, stmt, entries, error);
            if (query.userName) {
                for (size_t i = 0; ok && i < entries.size(); ++i) {
                    ScoreEntry& e = entries[i];
                    e.rank = RankOf(*conn, query.boardKey, BoardPlace{e.score, e.dateMs}, e.userId, error);
                    ok = e.rank != 0;
                }
                std::string ignored;
                conn->Exec(ok ? "COMMIT" : "ROLLBACK", ignored);
            }
        }
        ReleaseReader(std::move(conn));
        if (!ok) return Result::Unavailable(error);
        return Result::Ok(std::move(entries));
    }

    // Bumped by the writer after each of its commits, before any uploader hears of it, so the
    // service's own writes count at once. A commit through another connection (an admin
    // command's, in another process) is found by a reader's PRAGMA data_version, which also
    // reports the writer's commits (counted twice then, which only costs a kept reply). That
    // look takes a read transaction, and on every fetch those queued the fetches on SQLite's
    // lock mutexes; one caller takes it at most once per kForeignWriteCheck, so such a write
    // counts within that time.
    std::optional<uint64_t> Generation() override {
        const int64_t now = std::chrono::steady_clock::now().time_since_epoch().count();
        int64_t last = lastForeignCheck_.load();
        if (now - last < kForeignWriteCheck.count() || !lastForeignCheck_.compare_exchange_strong(last, now))
            return generation_.load();
        std::string error;
        auto conn = AcquireReader(error);
        std::optional<bool> changed;
        if (conn) changed = conn->OthersCommitted();
        if (changed && *changed) generation_.fetch_add(1);
        if (conn) ReleaseReader(std::move(conn));
        if (!changed) {
            lastForeignCheck_ = 0;  // the next caller looks again
            return std::nullopt;
        }
        return generation_.load();
    }

    StoreResult<Done> AddFeedback(const std::string& name, const std::string& feedback,
                                  int64_t dateMs) override {
        return WriteDone([&](Connection& conn, std::string& err) {
            sqlite3_stmt* stmt = conn.Statement(kAddFeedback, err);
            if (!stmt) return false;
            BindText(stmt, 1, name);
            BindText(stmt, 2, feedback);
            sqlite3_bind_int64(stmt, 3, dateMs);
            return StepDone(conn, stmt, err);
        });
    }

    StoreResult<Done> PutEntry(const std::string& boardKey, const ScoreEntry& entry) override {
        return WriteDone([&](Connection& conn, std::string& err) {
            return WriteEntry(conn, boardKey, entry, WritePolicy::Replace, 0, err);
        });
    }

    StoreResult<bool> DeleteEntry(const std::string& boardKey, const std::string& userId) override {
        bool found = false;
        std::string error = RunWrite([&](Connection& conn, std::string& err) {
            sqlite3_stmt* stmt = conn.Statement(kDeleteEntry, err);
            if (!stmt) return false;
            BindText(stmt, 1, boardKey);
            BindText(stmt, 2, userId);
            if (!StepDone(conn, stmt, err)) return false;
            found = sqlite3_changes(conn.Handle()) > 0;
            return true;
        });
        if (!error.empty()) return StoreResult<bool>::Unavailable(error);
        return StoreResult<bool>::Ok(found);
    }

    StoreResult<std::vector<FeedbackRecord>> ListFeedback() override {
        using Result = StoreResult<std::vector<FeedbackRecord>>;
        std::string error;
        auto conn = AcquireReader(error);
        if (!conn) return Result::Unavailable(error);
        std::vector<FeedbackRecord> records;
        sqlite3_stmt* stmt = conn->Statement(kListFeedback, error);
        int rc = SQLITE_ERROR;
        if (stmt) {
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
                records.push_back(FeedbackRecord{.id = sqlite3_column_int64(stmt, 0),
                                                 .name = ColumnText(stmt, 1),
                                                 .feedback = ColumnText(stmt, 2),
                                                 .dateMs = sqlite3_column_int64(stmt, 3)});
            }
            sqlite3_reset(stmt);
            if (rc != SQLITE_DONE) error = conn->Error();
        }
        ReleaseReader(std::move(conn));
        if (rc != SQLITE_DONE) return Result::Unavailable(error);
        return Result::Ok(std::move(records));
    }

private:
    // A write waiting for its batch: `work` runs on the writer thread inside the batch's
    // transaction; `done` gets the empty text once the batch has committed, else the error.
    struct Job {
        std::function<bool(Connection&, std::string&)> work;
        std::promise<std::string> done;
    };

    // Queues `work` for the writer and waits for its commit; the empty text on success.
    std::string RunWrite(std::function<bool(Connection&, std::string&)> work) {
        Job job{std::move(work), {}};
        auto future = job.done.get_future();
        {
            std::lock_guard lock(queueMutex_);
            queue_.push_back(std::move(job));
        }
        queueReady_.notify_one();
        return future.get();
    }

    StoreResult<Done> WriteDone(std::function<bool(Connection&, std::string&)> work) {
        std::string error = RunWrite(std::move(work));
        if (!error.empty()) return StoreResult<Done>::Unavailable(error);
        return StoreResult<Done>::Ok(Done{});
    }

    void WriterLoop() {
        for (;;) {
            std::vector<Job> batch;
            {
                std::unique_lock lock(queueMutex_);
                queueReady_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) return;  // stopping, and every queued write is done
                while (!queue_.empty() && batch.size() < kMaxBatch) {
                    batch.push_back(std::move(queue_.front()));
                    queue_.pop_front();
                }
            }
            CommitBatch(batch);
        }
    }

    void CommitBatch(std::vector<Job>& batch) {
        Connection& conn = *writerConn_;
        std::string error;
        std::vector<std::string> jobErrors(batch.size());
        if (!conn.Exec("BEGIN IMMEDIATE", error)) {
            for (auto& job : batch) job.done.set_value(error.empty() ? "cannot begin a transaction" : error);
            return;
        }
        for (size_t i = 0; i < batch.size(); ++i) {
            std::string ignored;
            conn.Exec("SAVEPOINT job", ignored);
            std::string jobError;
            if (!batch[i].work(conn, jobError)) {
                jobErrors[i] = jobError.empty() ? "write failed" : jobError;
                conn.Exec("ROLLBACK TO job", ignored);
            }
            conn.Exec("RELEASE job", ignored);
        }
        std::string commitError;
        if (!conn.Exec("COMMIT", commitError)) {
            std::string ignored;
            conn.Exec("ROLLBACK", ignored);
            if (commitError.empty()) commitError = "commit failed";
            for (auto& job : batch) job.done.set_value(commitError);
            return;
        }
        generation_.fetch_add(1);  // before any uploader hears of the commit
        for (size_t i = 0; i < batch.size(); ++i) batch[i].done.set_value(jobErrors[i]);
    }

    std::unique_ptr<Connection> AcquireReader(std::string& error) {
        {
            std::lock_guard lock(readersMutex_);
            if (!readers_.empty()) {
                auto conn = std::move(readers_.back());
                readers_.pop_back();
                return conn;
            }
        }
        auto conn = std::make_unique<Connection>();
        if (!conn->Open(path_, false, error)) return nullptr;
        return conn;
    }

    void ReleaseReader(std::unique_ptr<Connection> conn) {
        std::lock_guard lock(readersMutex_);
        readers_.push_back(std::move(conn));
    }

    std::filesystem::path path_;
    std::unique_ptr<Connection> writerConn_;  // touched by the writer thread only

    std::mutex queueMutex_;
    std::condition_variable queueReady_;
    std::deque<Job> queue_;
    bool stopping_ = false;

    std::mutex readersMutex_;
    std::vector<std::unique_ptr<Connection>> readers_;

    std::atomic<uint64_t> generation_{0};
    std::atomic<int64_t> lastForeignCheck_{0};  // steady clock ticks

    std::thread writer_;  // last: starts once everything it reads is constructed
};

// The tables, and the counts of a database from before them, in one transaction: a process
// opening the file at the same moment waits for it and then finds the version set.
bool CreateOrMigrate(Connection& conn, std::string& error) {
    if (!conn.Exec("BEGIN IMMEDIATE", error)) return false;
    int version = -1;
    bool ok = conn.Exec(kSchema, error);
    if (ok) {
        sqlite3_stmt* stmt = conn.Statement("PRAGMA user_version", error);
        ok = stmt && sqlite3_step(stmt) == SQLITE_ROW;
        if (ok) version = sqlite3_column_int(stmt, 0);
        if (stmt) sqlite3_reset(stmt);
        if (!ok && error.empty()) error = conn.Error();
    }
    if (ok && version < kSchemaVersion) {
        ok = conn.Exec(CountsSchema().c_str(), error) && conn.Exec(CountExisting().c_str(), error) &&
             conn.Exec(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str(), error);
    }
    if (ok) ok = conn.Exec("COMMIT", error);
    if (!ok) {
        std::string ignored;
        conn.Exec("ROLLBACK", ignored);
    }
    return ok;
}

}  // namespace

std::unique_ptr<ScoreStore> OpenSqliteStore(const std::filesystem::path& path, std::string& error) {
    // SQLite's memory statistics take one process-wide mutex on every allocation, which the
    // readers of concurrent fetches then queue on; the service reads no statistics. This only
    // takes effect before SQLite's first use in the process, and is ignored after it.
    static const bool noMemoryStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)noMemoryStatistics;
    auto writer = std::make_unique<Connection>();
    if (!writer->Open(path, true, error)) return nullptr;
    std::string why;
    // A checkpoint copies the write-ahead log back into the database file on the writer
    // thread, holding up the commits behind it; at SQLite's 1,000 pages it ran every few
    // batches. At 16,000 pages (64 MB of log) it runs a sixteenth as often and writes a page
    // that many uploads touched (the tail of the rank index, the score counts) once.
    if (!writer->Exec("PRAGMA journal_mode=WAL", why) ||
        !writer->Exec("PRAGMA wal_autocheckpoint=16000", why) || !CreateOrMigrate(*writer, why)) {
        error = path.string() + ": " + why;
        return nullptr;
    }
    return std::make_unique<SqliteScoreStore>(path, std::move(writer));
}

}  // namespace leaderboard::server
