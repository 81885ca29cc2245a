#pragma once
// The SQLite backend of the service: one database file in WAL mode with synchronous=FULL, so
// an answered upload survives a power cut.
//
// Writes are made by one writer thread that batches whatever is queued into one transaction
// (group commit): with synchronous=FULL each commit waits for the disk, so committing uploads
// one by one would cap the service at the disk's sync rate, while a batch costs one sync for
// all of its uploads. Each caller waits until its batch has committed, so a rank is answered
// only for an upload that is on disk. One upload that fails inside a batch is rolled back to
// its own savepoint and does not fail the others. Reads use a pool of read connections and
// never wait for the writer (WAL readers see the last commit).
#include <filesystem>
#include <memory>
#include <string>

#include "leaderboard/server/ScoreStore.hpp"

namespace leaderboard::server {

// Opens or creates the database at `path` and its schema. Null, with `error` naming the file
// and the reason, when it cannot be opened or is not a leaderboard service database.
std::unique_ptr<ScoreStore> OpenSqliteStore(const std::filesystem::path& path, std::string& error);

}  // namespace leaderboard::server
