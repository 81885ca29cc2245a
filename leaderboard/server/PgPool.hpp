#pragma once
// A small pool of libpq connections to one database, for the PostgreSQL score store. Each
// request leases one connection for its whole transaction, so as many requests run at once as
// the pool holds connections; the rest wait their turn. A connection that was lost is
// dropped and opened again by the next request that leases its slot, so a restarted server
// costs the requests in flight their answer (unavailable) and nothing after.
//
// Every statement is prepared once per connection from a fixed text and run with
// parameters only (PQexecPrepared); no value is ever written into SQL text.
#include <libpq-fe.h>

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace leaderboard::server {

// How a statement or transaction ended, as the store reports it upward.
enum class PgOutcome {
    Ok,
    Unavailable,  // no connection, or it broke: the caller answers "storage unavailable"
    Conflict,     // a serialisation failure or deadlock: the transaction may simply run again
    Failed,       // the database refused the statement itself
};

struct PgStatement {
    const char* name;
    const char* sql;
};

// The rows of one statement, as text; null values read as empty text.
class PgRows {
public:
    PgRows() = default;
    explicit PgRows(PGresult* result) : result_(result, &PQclear) {}
    int Count() const { return result_ ? PQntuples(result_.get()) : 0; }
    std::string Text(int row, int column) const;
    long long Integer(int row, int column) const;
    PGresult* Raw() const { return result_.get(); }

private:
    std::unique_ptr<PGresult, decltype(&PQclear)> result_{nullptr, &PQclear};
};

class PgPool {
public:
    // `conninfo` is a libpq connection string or URI; `statements` are prepared on every
    // connection as it opens. Nothing connects until the first lease.
    PgPool(std::string conninfo, std::size_t size, std::vector<PgStatement> statements);
    ~PgPool();
    PgPool(const PgPool&) = delete;
    PgPool& operator=(const PgPool&) = delete;

    struct Slot;

    // One leased connection; returned to the pool when destroyed. While a transaction is
    // open on it, Exec runs inside that transaction.
    class Lease {
    public:
        Lease(PgPool& pool, Slot& slot) : pool_(&pool), slot_(&slot) {}
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        // Runs a prepared statement by name with text parameters (std::nullopt is SQL NULL).
        // On anything but Ok, `error` says what failed.
        PgOutcome Exec(std::string_view statement, const std::vector<std::optional<std::string>>& params,
                       PgRows* rows = nullptr, std::string* error = nullptr);
        // Runs a one-off statement from fixed text with text parameters (the schema's own).
        PgOutcome Query(const char* sql, const std::vector<std::optional<std::string>>& params,
                        PgRows* rows = nullptr, std::string* error = nullptr);
        // Runs fixed SQL without parameters (BEGIN, COMMIT, schema changes).
        PgOutcome Command(const char* sql, std::string* error = nullptr);

    private:
        PgOutcome Check(PGresult* result, PgRows* rows, std::string* error);

        PgPool* pool_;
        Slot* slot_;
    };

    // Waits for a free connection and opens it when it is not open; null (with `error`)
    // when the database cannot be reached now.
    std::unique_ptr<Lease> Acquire(std::string* error);

    // How many connections the pool holds.
    std::size_t Size() const;

private:
    void Release(Slot& slot);
    bool Open(Slot& slot, std::string* error);

    std::string conninfo_;
    std::vector<PgStatement> statements_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::vector<Slot*> free_;
    std::mutex mutex_;
    std::condition_variable freed_;
};

}  // namespace leaderboard::server
