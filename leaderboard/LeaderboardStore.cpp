#include "leaderboard/LeaderboardStore.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <mutex>
#include <utility>

namespace leaderboard {
namespace {

// Long enough to ride out another connection's write (two game processes, or the service's
// threads); the game waits on its own worker thread, never in a frame.
constexpr int kBusyTimeoutMs = 2000;

constexpr const char* kSchema[] = {
    "PRAGMA journal_mode=WAL",
    "PRAGMA synchronous=NORMAL",
    "CREATE TABLE IF NOT EXISTS entries ("
    " board TEXT NOT NULL,"
    " user_id TEXT NOT NULL,"
    " user_name TEXT NOT NULL,"
    " score INTEGER NOT NULL CHECK (score BETWEEN -2147483648 AND 2147483647),"
    " extra TEXT NOT NULL DEFAULT '',"
    " date INTEGER NOT NULL,"
    " PRIMARY KEY (board, user_id))",
    "CREATE INDEX IF NOT EXISTS entries_by_rank ON entries (board, score DESC, date ASC)",
};

constexpr const char* kUpsertSql =
    "INSERT INTO entries (board, user_id, user_name, score, extra, date) VALUES (?1, ?2, ?3, ?4, ?5, ?6)"
    " ON CONFLICT (board, user_id) DO UPDATE SET user_name = excluded.user_name,"
    " score = excluded.score, extra = excluded.extra, date = excluded.date";

// Ranks are numbered over the period's whole board before the name filter, skip and take,
// so a filtered or paged answer still shows each entry's place on the board. The user id
// breaks exact ties so that the order never depends on the table's physical layout.
constexpr const char* kFetchSql =
    "SELECT user_name, score, date, extra, place, user_id FROM ("
    " SELECT user_name, score, date, extra, user_id,"
    "  ROW_NUMBER() OVER (ORDER BY score DESC, date ASC, user_id ASC) AS place"
    " FROM entries WHERE board = ?1 AND date >= ?2 AND date <= ?3)"
    " WHERE ?4 IS NULL OR user_name = ?4"
    " ORDER BY place LIMIT ?5 OFFSET ?6";

// The columns of `entries` that every statement here relies on, and its primary key.
constexpr const char* kColumns[] = {"board", "user_id", "user_name", "score", "extra", "date"};
constexpr const char* kPrimaryKey[] = {"board", "user_id"};

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

// Resets a statement and drops its bindings when a call is done with it, whatever the exit.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement_;
};

bool BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    return sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8) ==
           SQLITE_OK;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    int bytes = sqlite3_column_bytes(statement, column);
    if (!text || bytes <= 0) return {};
    return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
}

// Inclusive bounds of the upload dates a period counts, in Unix seconds (UTC).
std::pair<int64_t, int64_t> PeriodBounds(TimePeriod period, uint64_t nowUnixSeconds) {
    using namespace std::chrono;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    if (period == TimePeriod::AllTime) return {std::numeric_limits<int64_t>::min(), kMax};
    // Beyond the calendar's years (-32767..32767) no upload date exists anyway.
    const int64_t clamped = static_cast<int64_t>(std::min<uint64_t>(nowUnixSeconds, 253402300799ULL));
    const sys_days today = floor<days>(sys_seconds{seconds{clamped}});
    sys_days first = today;
    sys_days afterLast = today + days{1};
    if (period == TimePeriod::ThisWeek) {
        first = today - days{weekday{today}.iso_encoding() - 1};
        afterLast = first + days{7};
    } else if (period == TimePeriod::ThisMonth) {
        const year_month_day date{today};
        const year_month month = date.year() / date.month();
        first = sys_days{month / 1};
        afterLast = sys_days{(month + months{1}) / 1};
    }
    auto toSeconds = [](sys_days day) { return duration_cast<seconds>(day.time_since_epoch()).count(); };
    return {toSeconds(first), toSeconds(afterLast) - 1};
}

// Result codes that say the file itself is no sound SQLite database.
bool IsDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs `sql` to its end and returns its rows as text; `rc` is SQLITE_DONE on success.
std::vector<std::vector<std::string>> Rows(sqlite3* db, const char* sql, int& rc) {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* statement = nullptr;
    rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            auto& row = rows.emplace_back();
            for (int column = 0; column < sqlite3_column_count(statement); ++column) {
                row.push_back(ColumnText(statement, column));
            }
        }
    }
    sqlite3_finalize(statement);
    return rows;
}

// Why the file's existing tables are not a leaderboard's, or nullopt when they are (or when
// there are none yet). A leaderboard file may hold more tables than ours, so that a later
// version can add some; a file without `entries` but with other tables is another
// program's. Read before anything is written, so that such a file stays as it was.
std::optional<std::string> ForeignSchema(sqlite3* db, int& rc) {
    bool hasEntries = false;
    bool hasOthers = false;
    for (const auto& row : Rows(db, "SELECT name FROM sqlite_master WHERE type = 'table'", rc)) {
        if (row[0] == "entries") {
            hasEntries = true;
        } else if (!row[0].starts_with("sqlite_")) {
            hasOthers = true;
        }
    }
    if (rc != SQLITE_DONE) return std::nullopt;
    if (!hasEntries) {
        if (hasOthers) return "it holds another program's tables";
        return std::nullopt;
    }
    auto columns = Rows(db, "SELECT name, pk FROM pragma_table_info('entries')", rc);
    if (rc != SQLITE_DONE) return std::nullopt;
    auto pkOf = [&](std::string_view name) -> std::optional<std::string> {
        for (const auto& row : columns)
            if (row[0] == name) return row[1];
        return std::nullopt;
    };
    for (const char* name : kColumns) {
        if (!pkOf(name)) return std::string("its table \"entries\" has no column \"") + name + "\"";
    }
    for (std::size_t i = 0; i < std::size(kPrimaryKey); ++i) {
        if (pkOf(kPrimaryKey[i]) != std::to_string(i + 1)) {
            return "its table \"entries\" has another primary key";
        }
    }
    return std::nullopt;
}

}  // namespace

struct LeaderboardStore::Impl {
    std::filesystem::path path;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* fetch = nullptr;
    std::mutex mutex;

    ~Impl() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(fetch);
        sqlite3_close(db);
    }

    // The text of the connection's last failure; notes whether it found the file damaged.
    std::string Failure(const char* what) {
        if (IsDamage(sqlite3_errcode(db))) damaged = true;
        return std::string(what) + " " + Quoted(path) + ": " + sqlite3_errmsg(db);
    }

    std::atomic<bool> damaged = false;
};

LeaderboardStore::LeaderboardStore(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

LeaderboardStore::~LeaderboardStore() = default;

std::unique_ptr<LeaderboardStore> LeaderboardStore::Open(const std::filesystem::path& path,
                                                         std::string* error, bool* damaged) {
    if (damaged) *damaged = false;
    auto impl = std::make_unique<Impl>();
    impl->path = path;
    if (sqlite3_open_v2(path.c_str(), &impl->db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        SetError(error, impl->db ? impl->Failure("cannot open database")
                                 : "cannot open database " + Quoted(path) + ": out of memory");
        return nullptr;
    }
    sqlite3_busy_timeout(impl->db, kBusyTimeoutMs);
    // SQLite opens lazily: a file that is not a database only fails at its first statement.
    auto failed = [&](int rc) {
        if (damaged) *damaged = IsDamage(rc);
        SetError(error, impl->Failure("cannot open database"));
        return nullptr;
    };
    int rc = SQLITE_OK;
    if (auto foreign = ForeignSchema(impl->db, rc)) {
        if (damaged) *damaged = true;
        SetError(error, "cannot open database " + Quoted(path) + ": not a leaderboard database: " + *foreign);
        return nullptr;
    }
    if (rc != SQLITE_DONE) return failed(rc);
    for (const char* sql : kSchema) {
        Rows(impl->db, sql, rc);
        if (rc != SQLITE_DONE) return failed(rc);
    }
    if (sqlite3_prepare_v3(impl->db, kUpsertSql, -1, SQLITE_PREPARE_PERSISTENT, &impl->upsert, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v3(impl->db, kFetchSql, -1, SQLITE_PREPARE_PERSISTENT, &impl->fetch, nullptr) !=
            SQLITE_OK) {
        SetError(error, impl->Failure("cannot prepare statements of database"));
        return nullptr;
    }
    return std::unique_ptr<LeaderboardStore>(new LeaderboardStore(std::move(impl)));
}

bool LeaderboardStore::Upsert(std::string_view boardKey, std::string_view userId, std::string_view userName,
                              int32_t score, std::string_view extra, uint64_t unixTimeSeconds,
                              std::string* error) {
    if (unixTimeSeconds > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        SetError(error, "upload date out of range");
        return false;
    }
    std::lock_guard lock(impl_->mutex);
    sqlite3_stmt* statement = impl_->upsert;
    StatementUse use(statement);
    bool bound = BindText(statement, 1, boardKey) && BindText(statement, 2, userId) &&
                 BindText(statement, 3, userName) && sqlite3_bind_int(statement, 4, score) == SQLITE_OK &&
                 BindText(statement, 5, extra) &&
                 sqlite3_bind_int64(statement, 6, static_cast<sqlite3_int64>(unixTimeSeconds)) == SQLITE_OK;
    if (!bound || sqlite3_step(statement) != SQLITE_DONE) {
        SetError(error, impl_->Failure("cannot write to database"));
        return false;
    }
    return true;
}

std::optional<std::vector<LeaderboardEntry>> LeaderboardStore::Fetch(std::string_view boardKey,
                                                                     const LeaderboardQuery& query,
                                                                     uint64_t nowUnixSeconds,
                                                                     std::string* error) {
    const auto [first, last] = PeriodBounds(query.period, nowUnixSeconds);
    std::lock_guard lock(impl_->mutex);
    sqlite3_stmt* statement = impl_->fetch;
    StatementUse use(statement);
    bool bound = BindText(statement, 1, boardKey) && sqlite3_bind_int64(statement, 2, first) == SQLITE_OK &&
                 sqlite3_bind_int64(statement, 3, last) == SQLITE_OK &&
                 (query.userName ? BindText(statement, 4, *query.userName)
                                 : sqlite3_bind_null(statement, 4) == SQLITE_OK) &&
                 sqlite3_bind_int(statement, 5, std::max(query.take, 0)) == SQLITE_OK &&
                 sqlite3_bind_int(statement, 6, std::max(query.skip, 0)) == SQLITE_OK;
    if (!bound) {
        SetError(error, impl_->Failure("cannot read database"));
        return std::nullopt;
    }
    std::vector<LeaderboardEntry> entries;
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        LeaderboardEntry entry;
        entry.userName = ColumnText(statement, 0);
        entry.score = sqlite3_column_int(statement, 1);
        entry.date = static_cast<uint64_t>(std::max<sqlite3_int64>(sqlite3_column_int64(statement, 2), 0));
        entry.extra = ColumnText(statement, 3);
        entry.rank = static_cast<int32_t>(
            std::min<sqlite3_int64>(sqlite3_column_int64(statement, 4), std::numeric_limits<int32_t>::max()));
        entry.userId = ColumnText(statement, 5);
        entries.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE) {
        SetError(error, impl_->Failure("cannot read database"));
        return std::nullopt;
    }
    return entries;
}

const std::filesystem::path& LeaderboardStore::Path() const { return impl_->path; }

bool LeaderboardStore::Damaged() const { return impl_->damaged; }

}  // namespace leaderboard
