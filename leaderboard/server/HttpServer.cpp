#include "leaderboard/server/HttpServer.hpp"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>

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

// One client connection for all of its kept-alive requests. cpp-httplib's own stream is made
// anew for every request and polls the socket before every read and every write; this one
// reads and writes through the socket's own timeouts (SO_RCVTIMEO, SO_SNDTIMEO), keeps what
// it read past one request for the next (a pipelining client loses nothing), knows its
// addresses from the start, and sends each reply in one piece once the request is answered.
// Per request that is a poll, a receive and a send, where cpp-httplib makes seven calls.
class ConnectionStream final : public httplib::Stream {
public:
    ConnectionStream(int sock, int readTimeoutMs, int writeTimeoutMs)
        : sock_(sock), readTimeoutMs_(readTimeoutMs), writeTimeoutMs_(writeTimeoutMs) {
        SetTimeout(SO_RCVTIMEO, readTimeoutMs);
        SetTimeout(SO_SNDTIMEO, writeTimeoutMs);
        sockaddr_storage addr{};
        socklen_t len = sizeof(addr);
        if (getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            AddressOf(addr, remoteIp_, remotePort_);
        len = sizeof(addr);
        if (getsockname(sock, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
            AddressOf(addr, localIp_, localPort_);
    }

    bool is_readable() const override { return start_ < end_ || Poll(POLLIN, readTimeoutMs_); }
    bool is_writable() const override { return Poll(POLLOUT, writeTimeoutMs_); }

    ssize_t read(char* ptr, size_t size) override {
        if (start_ == end_) {
            // Whatever the reply so far holds (a 100 Continue) must reach the client first.
            if (!Flush()) return -1;
            if (size >= sizeof(in_)) {
                const ssize_t n = Receive(ptr, size);
                if (n > 0) consumed_ += static_cast<uint64_t>(n);
                return n;
            }
            const ssize_t n = Receive(in_, sizeof(in_));
            if (n <= 0) return n;
            start_ = 0;
            end_ = static_cast<size_t>(n);
        }
        const size_t n = std::min(size, end_ - start_);
        std::memcpy(ptr, in_ + start_, n);
        start_ += n;
        consumed_ += n;
        return static_cast<ssize_t>(n);
    }

    // Bytes of the connection read so far.
    uint64_t Consumed() const { return consumed_; }

    ssize_t write(const char* ptr, size_t size) override {
        out_.append(ptr, size);
        if (out_.size() >= kFlushBytes && !Flush()) return -1;
        return static_cast<ssize_t>(size);
    }

    void get_remote_ip_and_port(std::string& ip, int& port) const override {
        ip = remoteIp_;
        port = remotePort_;
    }
    void get_local_ip_and_port(std::string& ip, int& port) const override {
        ip = localIp_;
        port = localPort_;
    }
    socket_t socket() const override { return sock_; }

    // Sends what was written; false when the client is gone or took longer than the write
    // timeout.
    bool Flush() {
        size_t sent = 0;
        while (sent < out_.size()) {
            const ssize_t n = ::send(sock_, out_.data() + sent, out_.size() - sent, MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                out_.clear();
                return false;
            }
            sent += static_cast<size_t>(n);
        }
        out_.clear();
        return true;
    }

    // Waits until the next request begins to arrive: true then, false when the client closed
    // the connection, `idleMs` passed, or `stopping` turned true (looked at every 100 ms).
    template <class Stopping>
    bool WaitForRequest(int idleMs, Stopping stopping) {
        if (start_ < end_) return true;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(idleMs);
        for (;;) {
            if (stopping()) return false;
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd fd{.fd = sock_, .events = POLLIN, .revents = 0};
            const int ready = ::poll(&fd, 1, static_cast<int>(std::min<int64_t>(left.count(), 100)));
            if (ready < 0 && errno != EINTR) return false;
            if (ready > 0) return (fd.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
        }
    }

private:
    static constexpr size_t kFlushBytes = 64 * 1024;

    void SetTimeout(int option, int ms) const {
        timeval tv{.tv_sec = ms / 1000, .tv_usec = (ms % 1000) * 1000};
        setsockopt(sock_, SOL_SOCKET, option, &tv, sizeof(tv));
    }

    static void AddressOf(const sockaddr_storage& addr, std::string& ip, int& port) {
        char text[INET6_ADDRSTRLEN] = {};
        if (addr.ss_family == AF_INET) {
            const auto& in = reinterpret_cast<const sockaddr_in&>(addr);
            inet_ntop(AF_INET, &in.sin_addr, text, sizeof(text));
            port = ntohs(in.sin_port);
        } else if (addr.ss_family == AF_INET6) {
            const auto& in6 = reinterpret_cast<const sockaddr_in6&>(addr);
            inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof(text));
            port = ntohs(in6.sin6_port);
        }
        ip = text;
    }

    bool Poll(short events, int timeoutMs) const {
        pollfd fd{.fd = sock_, .events = events, .revents = 0};
        int ready;
        do {
            ready = ::poll(&fd, 1, timeoutMs);
        } while (ready < 0 && errno == EINTR);
        return ready > 0;
    }

    // One receive into `ptr`; the socket's receive timeout bounds the wait.
    ssize_t Receive(char* ptr, size_t size) {
        for (;;) {
            const ssize_t n = ::recv(sock_, ptr, size, 0);
            if (n < 0 && errno == EINTR) continue;
            return n;
        }
    }

    int sock_;
    int readTimeoutMs_;
    int writeTimeoutMs_;
    std::string remoteIp_, localIp_;
    int remotePort_ = 0, localPort_ = 0;
    char in_[16 * 1024];
    size_t start_ = 0, end_ = 0;
    uint64_t consumed_ = 0;
    std::string out_;
};

// cpp-httplib's server with its per-connection loop replaced by one on ConnectionStream;
// parsing, routing, the limits and the replies stay cpp-httplib's.
//
// A connection is kept for another request only when the last one was read to its end.
// cpp-httplib answers some requests before or without reading their body (over the address
// rate limit, over the size limit, a GET that carries one, a request line it cannot parse);
// what was left of such a request would otherwise be read as the next one, a request the
// client, or a proxy in front that shares its connection, never sent as such.
class Server final : public httplib::Server {
public:
    // cpp-httplib listens with a backlog of 5: a client opening its connections at once, or
    // a proxy after a restart, has the rest of its SYNs dropped and waits out TCP's
    // one-second retransmission. Listening again on the bound socket widens the queue to
    // what the system allows (net.core.somaxconn).
    void WidenListenQueue() {
        if (svr_sock_ != INVALID_SOCKET) ::listen(svr_sock_, SOMAXCONN);
    }

private:
    bool process_and_close_socket(socket_t sock) override {
        bool ok = false;
        {
            ConnectionStream stream(sock, Milliseconds(read_timeout_sec_, read_timeout_usec_),
                                    Milliseconds(write_timeout_sec_, write_timeout_usec_));
            const auto stopping = [this] { return svr_sock_ == INVALID_SOCKET; };
            const int idleMs = static_cast<int>(keep_alive_timeout_sec_ * 1000);
            bool parsed = false;
            std::optional<uint64_t> bodyEnd;  // where the request's body ends in the stream
            // Runs once the request line and headers are read, before routing.
            const std::function<void(httplib::Request&)> headersRead = [&](httplib::Request& req) {
                parsed = true;
                bodyEnd = stream.Consumed();
                if (req.has_header("Transfer-Encoding")) {
                    bodyEnd.reset();  // a chunked body's end is not known here
                } else if (req.has_header("Content-Length")) {
                    const std::string text = req.get_header_value("Content-Length");
                    uint64_t length = 0;
                    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
                    if (ec != std::errc() || end != text.data() + text.size()) {
                        bodyEnd.reset();
                    } else {
                        *bodyEnd += length;
                    }
                }
            };
            for (size_t left = keep_alive_max_count_; left > 0 && stream.WaitForRequest(idleMs, stopping);
                 --left) {
                bool closed = false;
                parsed = false;
                ok = process_request(stream, left == 1, closed, headersRead);
                ok = stream.Flush() && ok;
                const bool readWhole = parsed && bodyEnd && stream.Consumed() >= *bodyEnd;
                if (!ok || closed || !readWhole) break;
            }
        }
        ::shutdown(sock, SHUT_RDWR);
        ::close(sock);
        return ok;
    }

    static int Milliseconds(time_t sec, time_t usec) { return static_cast<int>(sec * 1000 + usec / 1000); }
};

}  // namespace

struct HttpServer::Impl {
    LeaderboardService& service;
    Server server;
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
    // Each reply goes out in one send once it is complete; Nagle's algorithm would only hold
    // back the last segment of a long one.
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
    const int bound = port == 0 ? impl_->server.bind_to_any_port(host)
                                : (impl_->server.bind_to_port(host, port) ? port : -1);
    if (bound > 0) impl_->server.WidenListenQueue();
    return bound;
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
