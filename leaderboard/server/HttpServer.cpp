#include "leaderboard/server/HttpServer.hpp"

#include <httplib.h>

#include <atomic>

namespace leaderboard::server {
namespace {

void Send(httplib::Response& res, const Reply& reply) {
    res.status = reply.status;
    res.set_content(reply.body, "application/json");
}

const char* DefaultErrorText(int status) {
    switch (status) {
        case 400: return "bad request";
        case 404: return "unknown path";
        case 405: return "method not allowed";
        case 408: return "request timed out";
        case 413: return "request body is too large";
        case 414: return "request target is too long";
        case 429: return "too many requests";
        default: return "internal error";
    }
}

}  // namespace

struct HttpServer::Impl {
    LeaderboardService& service;
    httplib::Server server;
    std::atomic<bool> stopRequested{false};

    explicit Impl(LeaderboardService& s) : service(s) {}
};

HttpServer::HttpServer(LeaderboardService& service, const ServiceLimits& limits)
    : impl_(std::make_unique<Impl>(service)) {
    httplib::Server& server = impl_->server;
    const int threads = limits.threads;
    server.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    server.set_payload_max_length(limits.maxBodyBytes);
    server.set_read_timeout(limits.readTimeoutSeconds, 0);
    server.set_write_timeout(limits.writeTimeoutSeconds, 0);
    server.set_keep_alive_max_count(1000);
    server.set_keep_alive_timeout(limits.readTimeoutSeconds);
    // A reply goes out as a header write and a body write; with Nagle's algorithm the body
    // waits for the client's delayed ACK of the header (about 40 ms on Linux) on every
    // kept-alive request.
    server.set_tcp_nodelay(true);

    server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        if (impl_->service.AllowRequest(req.remote_addr)) return httplib::Server::HandlerResponse::Unhandled;
        Send(res, LeaderboardService::Error(429, "too many requests from this address; slow down"));
        return httplib::Server::HandlerResponse::Handled;
    });
    server.Post(R"(/v1/boards/([^/]+)/entries)", [this](const httplib::Request& req, httplib::Response& res) {
        Send(res, impl_->service.Upload(req.matches[1].str(), req.body));
    });
    server.Get(R"(/v1/boards/([^/]+)/entries)", [this](const httplib::Request& req, httplib::Response& res) {
        Send(res, impl_->service.Fetch(req.matches[1].str(), req.params));
    });
    server.Post("/v1/feedback", [this](const httplib::Request& req, httplib::Response& res) {
        Send(res, impl_->service.Feedback(req.body));
    });
    server.Get("/v1/rewards", [this](const httplib::Request&, httplib::Response& res) {
        Send(res, impl_->service.Rewards());
    });
    server.Get("/v1/health", [this](const httplib::Request&, httplib::Response& res) {
        Send(res, impl_->service.Health());
    });
    // Errors cpp-httplib answers itself come with an empty body; give them ours.
    server.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
            if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            Send(res, LeaderboardService::Error(res.status, DefaultErrorText(res.status)));
            return httplib::Server::HandlerResponse::Handled;
        }));
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        Send(res, LeaderboardService::Error(500, "internal error"));
    });
}

HttpServer::~HttpServer() = default;

int HttpServer::Bind(const std::string& host, uint16_t port) {
    if (port == 0) return impl_->server.bind_to_any_port(host);
    return impl_->server.bind_to_port(host, port) ? port : -1;
}

bool HttpServer::Serve() {
    if (impl_->stopRequested) return true;
    return impl_->server.listen_after_bind();
}

void HttpServer::Stop() {
    impl_->stopRequested = true;
    impl_->server.stop();
}

}  // namespace leaderboard::server
