#pragma once
// The leaderboard service on HTTP (cpp-httplib): routes protocol version 1 to a
// LeaderboardService and enforces the transport limits (body size, timeouts, requests per
// address). Every error it answers itself (unknown path, body too large, bad request line)
// carries the same {"error": ...} body as the service's own.
#include <cstdint>
#include <memory>
#include <string>

#include "leaderboard/server/LeaderboardService.hpp"

namespace leaderboard::server {

class HttpServer {
public:
    // `service` must outlive the server.
    HttpServer(LeaderboardService& service, const ServiceLimits& limits);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Binds `host`:`port` (0: any free port). Returns the bound port, or -1 when the address
    // cannot be bound.
    int Bind(const std::string& host, uint16_t port);
    // Serves on the bound address until Stop; returns once every request in flight has been
    // answered. False when it could not serve at all.
    bool Serve();
    // Stops accepting; safe from any thread, also before Serve has begun.
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace leaderboard::server
