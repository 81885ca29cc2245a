#pragma once
// Opens the storage backend the service's flags name.
#include <filesystem>
#include <memory>
#include <string>

#include "leaderboard/server/ScoreStore.hpp"

namespace leaderboard::server {

struct StoreOptions {
    std::filesystem::path sqlitePath;  // used when `postgresConninfo` is empty
    std::string postgresConninfo;      // libpq connection string; never logged (it may hold a password)
};

// The backend for `options`, or null with `error` set when it cannot be opened (or this build
// has no PostgreSQL backend).
std::unique_ptr<ScoreStore> OpenStore(const StoreOptions& options, std::string& error);

}  // namespace leaderboard::server
