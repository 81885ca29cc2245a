#pragma once
// The PostgreSQL backend of the service, through libpq: several service processes (behind a
// load balancer) share one database and see each other's uploads at once, since no process
// keeps a copy of any board.
//
// The schema is created, or migrated to this build's version, when the store opens (a
// schema_version table; several processes starting together migrate once). Each upload is one
// transaction committed with synchronous_commit on, so an answered upload is on the server's
// disk. Requests run on a small pool of connections, one per request at a time; a connection
// the server dropped makes its request answer "unavailable" and is opened again by the next
// request, so the service rides out a restart of the database without restarting itself.
#include <cstddef>
#include <memory>
#include <string>

#include "leaderboard/server/ScoreStore.hpp"

namespace leaderboard::server {

// Connections the store opens at most, when its caller does not say: as many requests run
// against the database at once, the others wait for a free connection.
constexpr std::size_t kDefaultPostgresConnections = 16;

// Connects to the database `conninfo` names (a libpq connection string or URI; PG*
// environment variables fill what it leaves out) and creates or migrates the schema. Null,
// with `error` set, when the server cannot be reached or the database holds a newer schema
// than this build knows. `error` never repeats the connection string (it may hold a password).
std::unique_ptr<ScoreStore> OpenPostgresStore(const std::string& conninfo, std::string& error,
                                              std::size_t connections = kDefaultPostgresConnections);

}  // namespace leaderboard::server
