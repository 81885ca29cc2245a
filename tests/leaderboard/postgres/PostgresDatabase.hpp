#pragma once
// A fresh, empty database on the PostgreSQL server that the environment names (PGHOST, PGPORT,
// PGUSER, PGPASSWORD, PGDATABASE, as tests/support/with_postgres.sh sets them), dropped at the
// end of the test. Tests that need one call ESGABUS_REQUIRE_POSTGRES() first: it skips the
// test, saying why, when no server was given, and fails it when the given server cannot be
// reached.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace leaderboard::testing {

class PostgresDatabase {
public:
    // Why no PostgreSQL test can run here, or nullopt when the environment names a server.
    static std::optional<std::string> Unavailable() {
        if (std::getenv("PGHOST") && std::getenv("PGPORT")) return std::nullopt;
        return "no PostgreSQL server (PGHOST/PGPORT unset): ctest runs these tests through "
               "tests/support/with_postgres.sh, which needs postgresql-15 and postgresql-common";
    }

    // Creates the database; Error() is empty when it exists.
    PostgresDatabase() {
        static std::atomic<int> counter{0};
        name_ = "esgabus_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++);
        Conn admin(PQconnectdb(""));
        if (PQstatus(admin.get()) != CONNECTION_OK) {
            error_ = "cannot reach PostgreSQL: " + std::string(PQerrorMessage(admin.get()));
            return;
        }
        // CREATE DATABASE takes no parameters; the name is made of our own digits above.
        error_ = Run(admin.get(), "CREATE DATABASE " + Identifier(admin.get(), name_));
        if (error_.empty()) conn_.reset(PQconnectdb(ConnInfo().c_str()));
        if (error_.empty() && PQstatus(conn_.get()) != CONNECTION_OK)
            error_ = "cannot open test database: " + std::string(PQerrorMessage(conn_.get()));
    }
    ~PostgresDatabase() {
        conn_.reset();
        if (!error_.empty() && error_.rfind("cannot reach", 0) == 0) return;
        Conn admin(PQconnectdb(""));
        if (PQstatus(admin.get()) == CONNECTION_OK)
            Run(admin.get(), "DROP DATABASE IF EXISTS " + Identifier(admin.get(), name_) + " WITH (FORCE)");
    }
    PostgresDatabase(const PostgresDatabase&) = delete;
    PostgresDatabase& operator=(const PostgresDatabase&) = delete;

    // Empty once the database exists, else what failed.
    const std::string& Error() const { return error_; }
    // The connection string of this database; host, port, user and password come from the
    // environment, which child processes inherit.
    std::string ConnInfo() const { return "dbname=" + name_; }

    // Ends every other session on this database, the way a restarted or failed-over server
    // drops its clients. Returns how many sessions were ended.
    int TerminateSessions() {
        auto rows = Query(
            "SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity"
            " WHERE datname = $1 AND pid <> pg_backend_pid()",
            {name_});
        return rows.empty() ? -1 : std::atoi(rows[0][0].c_str());
    }

    // Runs one parameterised statement on the test's own connection and returns its rows as
    // text; a failed statement fails the test and returns no rows.
    std::vector<std::vector<std::string>> Query(const std::string& sql,
                                                const std::vector<std::string>& params = {}) {
        std::vector<const char*> values;
        for (const auto& p : params) values.push_back(p.c_str());
        std::unique_ptr<PGresult, decltype(&PQclear)> result(
            PQexecParams(conn_.get(), sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                         nullptr, nullptr, 0),
            &PQclear);
        const ExecStatusType status = PQresultStatus(result.get());
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            ADD_FAILURE() << sql << ": " << PQerrorMessage(conn_.get());
            return {};
        }
        std::vector<std::vector<std::string>> rows;
        for (int r = 0; r < PQntuples(result.get()); ++r) {
            auto& row = rows.emplace_back();
            for (int c = 0; c < PQnfields(result.get()); ++c)
                row.emplace_back(PQgetvalue(result.get(), r, c));
        }
        return rows;
    }

private:
    struct ConnDeleter {
        void operator()(PGconn* conn) const { PQfinish(conn); }
    };
    using Conn = std::unique_ptr<PGconn, ConnDeleter>;

    static std::string Identifier(PGconn* conn, const std::string& name) {
        char* quoted = PQescapeIdentifier(conn, name.c_str(), name.size());
        std::string out = quoted ? quoted : "";
        PQfreemem(quoted);
        return out;
    }
    static std::string Run(PGconn* conn, const std::string& sql) {
        std::unique_ptr<PGresult, decltype(&PQclear)> result(PQexec(conn, sql.c_str()), &PQclear);
        if (PQresultStatus(result.get()) == PGRES_COMMAND_OK) return {};
        return sql + ": " + PQerrorMessage(conn);
    }

    std::string name_;
    std::string error_;
    Conn conn_;
};

}  // namespace leaderboard::testing

// Skips the calling test when no PostgreSQL server was given, and declares `postgres`, a fresh
// database on it.
#define ESGABUS_REQUIRE_POSTGRES()                                                                \
    if (auto why = ::leaderboard::testing::PostgresDatabase::Unavailable()) GTEST_SKIP() << *why; \
    ::leaderboard::testing::PostgresDatabase postgres;                                            \
    ASSERT_EQ(postgres.Error(), "")
