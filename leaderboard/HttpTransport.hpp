#pragma once
// The transport to the leaderboard service over HTTP (protocol version 1): uploads are POSTed
// to /v1/boards/{key}/entries, fetches read the same path with skip, take and an optional
// name. It owns its HTTP client and advances it in Pump, so it needs nothing of the world;
// requests still outstanding when it is destroyed end without an answer.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/HttpClient.hpp"
#include "leaderboard/Transport.hpp"

namespace leaderboard {

class HttpTransport final : public Transport {
public:
    // `endpoint` is the service's base address ("http://host:port", a trailing "/" allowed).
    HttpTransport(std::string endpoint, std::unique_ptr<engine::HttpClient> http);
    ~HttpTransport() override;
    HttpTransport(const HttpTransport&) = delete;
    HttpTransport& operator=(const HttpTransport&) = delete;

    // An upload with an extra text fails at once: the service takes none from clients.
    void Upload(UploadRequest request, Reply reply) override;
    // The service counts every fetch over all time; another period fails at once, and a take
    // of 0 or less answers no entries without a request.
    void Fetch(FetchRequest request, Reply reply) override;
    // GET /v1/rewards.
    void Rewards(Reply reply) override;
    void Pump() override;

    // The service's answer to a fetch as entries (their dates turned from milliseconds into
    // the seconds that LeaderboardEntry holds), or nullopt with `error` set when it is not one.
    static std::optional<std::vector<LeaderboardEntry>> ParseEntries(const std::string& body,
                                                                     std::string& error);
    // The service's rewards table ({"places": [[{"rewardName", "amountReward"}, ...], ...]}),
    // or nullopt with `error` set when it is not one.
    static std::optional<RewardTable> ParseRewards(const std::string& body, std::string& error);
    // The "error" text of a service's refusal, or empty when the body carries none.
    static std::string ParseError(const std::string& body);

private:
    void Send(engine::HttpRequest request, std::function<void(const engine::HttpResponse&)> done);

    std::string endpoint_;
    std::unique_ptr<engine::HttpClient> http_;
    // Answers for requests that fail before sending, given in the next Pump (never within
    // the call, so the client's order of answers holds).
    std::vector<std::function<void()>> immediate_;
};

// Percent-encodes `text` for a URL query value (RFC 3986 unreserved characters stay).
std::string UrlEncode(const std::string& text);

}  // namespace leaderboard
