/*
 * Chooses the backend by whether a PostgreSQL connection string is set; when it is, `sqlitePath`
 * is ignored.
 */
#include "leaderboard/server/StoreFactory.hpp"

#include "leaderboard/server/SqliteScoreStore.hpp"
#if defined(ESGABUS_HAVE_POSTGRES)
#include "leaderboard/server/PostgresScoreStore.hpp"
#endif

namespace leaderboard::server {

std::unique_ptr<ScoreStore> OpenStore(const StoreOptions& options, std::string& error) {
    if (!options.postgresConninfo.empty()) {
#if defined(ESGABUS_HAVE_POSTGRES)
        return OpenPostgresStore(options.postgresConninfo, error);
#else
        // Fails instead of falling back to SQLite, which would put scores in a different database
        // from the one asked for.
        error = "this build has no PostgreSQL backend";
        return nullptr;
#endif
    }
    return OpenSqliteStore(options.sqlitePath, error);
}

}  // namespace leaderboard::server
