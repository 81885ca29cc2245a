#include "leaderboard/server/PgPool.hpp"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace leaderboard::server {
namespace {

// A request waits at most this long for the server to accept a connection before it is
// answered "unavailable"; the connection string may set its own connect_timeout.
constexpr const char* kConnectTimeoutSeconds = "3";

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// libpq's messages end in a newline; log lines and JSON errors do not want it.
std::string Trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

// SQLSTATE classes that mean the database, not the request, is at fault right now: connection
// exceptions (08), insufficient resources (53), operator intervention such as a shutdown (57)
// and a server that is starting or in recovery (57P03 is in 57 too).
bool IsUnavailableState(const char* state) {
    return state && (std::strncmp(state, "08", 2) == 0 || std::strncmp(state, "53", 2) == 0 ||
                     std::strncmp(state, "57", 2) == 0);
}

bool IsConflictState(const char* state) {
    return state && (std::strcmp(state, "40001") == 0 || std::strcmp(state, "40P01") == 0);
}

}  // namespace

struct PgPool::Slot {
    PGconn* conn = nullptr;
    ~Slot() { Close(); }
    void Close() {
        if (conn) PQfinish(conn);
        conn = nullptr;
    }
};

std::string PgRows::Text(int row, int column) const {
    if (!result_ || PQgetisnull(result_.get(), row, column)) return {};
    return std::string(PQgetvalue(result_.get(), row, column),
                       static_cast<std::size_t>(PQgetlength(result_.get(), row, column)));
}

long long PgRows::Integer(int row, int column) const {
    if (!result_ || PQgetisnull(result_.get(), row, column)) return 0;
    return std::strtoll(PQgetvalue(result_.get(), row, column), nullptr, 10);
}

PgPool::PgPool(std::string conninfo, std::size_t size, std::vector<PgStatement> statements)
    : conninfo_(std::move(conninfo)), statements_(std::move(statements)) {
    if (size == 0) size = 1;
    for (std::size_t i = 0; i < size; ++i) {
        slots_.push_back(std::make_unique<Slot>());
        free_.push_back(slots_.back().get());
    }
}

PgPool::~PgPool() = default;

std::size_t PgPool::Size() const { return slots_.size(); }

std::unique_ptr<PgPool::Lease> PgPool::Acquire(std::string* error) {
    Slot* slot = nullptr;
    {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [this] { return !free_.empty(); });
        slot = free_.back();
        free_.pop_back();
    }
    // A connection the server dropped while it sat in the pool shows as bad only once used;
    // the first statement then reports it and the next lease opens a new one.
    if (!slot->conn || PQstatus(slot->conn) != CONNECTION_OK) {
        if (!Open(*slot, error)) {
            Release(*slot);
            return nullptr;
        }
    }
    return std::make_unique<Lease>(*this, *slot);
}

void PgPool::Release(Slot& slot) {
    {
        std::lock_guard lock(mutex_);
        free_.push_back(&slot);
    }
    freed_.notify_one();
}

bool PgPool::Open(Slot& slot, std::string* error) {
    slot.Close();
    // Keywords are read in order and the expanded connection string comes last, so whatever
    // it sets wins over these defaults.
    const char* keywords[] = {"connect_timeout", "application_name", "dbname", nullptr};
    const char* values[] = {kConnectTimeoutSeconds, "esgabus-leaderboard", conninfo_.c_str(), nullptr};
    slot.conn = PQconnectdbParams(keywords, values, 1);
    if (!slot.conn || PQstatus(slot.conn) != CONNECTION_OK) {
        SetError(error, "cannot connect to PostgreSQL: " +
                            (slot.conn ? Trimmed(PQerrorMessage(slot.conn)) : std::string("out of memory")));
        slot.Close();
        return false;
    }
    // Server notices ("relation already exists, skipping") are not the service's to print.
    PQsetNoticeProcessor(
        slot.conn, [](void*, const char*) {}, nullptr);
    // The store answers an upload only once it is durable, whatever the server's default.
    PgRows session(PQexec(slot.conn, "SET synchronous_commit TO on"));
    if (PQresultStatus(session.Raw()) != PGRES_COMMAND_OK) {
        SetError(error, "cannot set up PostgreSQL session: " + Trimmed(PQerrorMessage(slot.conn)));
        slot.Close();
        return false;
    }
    for (const PgStatement& statement : statements_) {
        PgRows prepared(PQprepare(slot.conn, statement.name, statement.sql, 0, nullptr));
        if (PQresultStatus(prepared.Raw()) != PGRES_COMMAND_OK) {
            SetError(error, std::string("cannot prepare statement ") + statement.name + ": " +
                                Trimmed(PQerrorMessage(slot.conn)));
            slot.Close();
            return false;
        }
    }
    return true;
}

PgPool::Lease::~Lease() {
    // A lease given back inside a transaction (an early return on failure) must not hand the
    // next request a half-done transaction.
    if (slot_->conn && PQtransactionStatus(slot_->conn) != PQTRANS_IDLE) {
        if (PQstatus(slot_->conn) == CONNECTION_OK) PQclear(PQexec(slot_->conn, "ROLLBACK"));
        if (PQtransactionStatus(slot_->conn) != PQTRANS_IDLE) slot_->Close();
    }
    pool_->Release(*slot_);
}

namespace {

std::vector<const char*> Values(const std::vector<std::optional<std::string>>& params) {
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const auto& param : params) values.push_back(param ? param->c_str() : nullptr);
    return values;
}

}  // namespace

PgOutcome PgPool::Lease::Exec(std::string_view statement,
                              const std::vector<std::optional<std::string>>& params, PgRows* rows,
                              std::string* error) {
    const auto values = Values(params);
    const std::string name(statement);
    return Check(PQexecPrepared(slot_->conn, name.c_str(), static_cast<int>(values.size()), values.data(),
                                nullptr, nullptr, 0),
                 rows, error);
}

PgOutcome PgPool::Lease::Query(const char* sql, const std::vector<std::optional<std::string>>& params,
                               PgRows* rows, std::string* error) {
    const auto values = Values(params);
    return Check(PQexecParams(slot_->conn, sql, static_cast<int>(values.size()), nullptr, values.data(),
                              nullptr, nullptr, 0),
                 rows, error);
}

PgOutcome PgPool::Lease::Command(const char* sql, std::string* error) {
    return Check(PQexec(slot_->conn, sql), nullptr, error);
}

PgOutcome PgPool::Lease::Check(PGresult* raw, PgRows* rows, std::string* error) {
    PgRows result(raw);
    const ExecStatusType status = raw ? PQresultStatus(raw) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
        if (rows) *rows = std::move(result);
        return PgOutcome::Ok;
    }
    const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
    SetError(error, "PostgreSQL: " + Trimmed(PQerrorMessage(slot_->conn)));
    if (PQstatus(slot_->conn) != CONNECTION_OK || IsUnavailableState(state)) {
        slot_->Close();
        return PgOutcome::Unavailable;
    }
    return IsConflictState(state) ? PgOutcome::Conflict : PgOutcome::Failed;
}

}  // namespace leaderboard::server
