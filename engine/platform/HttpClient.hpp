#pragma once
// Asynchronous HTTP GET and POST for the game, on one thread: requests advance only inside
// Poll, which the owner calls once a frame on the main thread, and never block it (no waits
// in the transfer loop, no thread per request). Every request ends exactly once, in a Poll
// no earlier than the second after it was sent, so always in a later frame than the request:
// as a success (a 2xx status and a body that decodes to UTF-8) or as one of three failures.
// A request cancelled, or still outstanding when its client is destroyed, ends silently: its
// callback is never called.
//
// Only http and https are spoken, redirects included; TLS peers and host names are always
// verified. Replies are capped in size; a body is decoded from the charset its Content-Type
// names (UTF-8 when it names none) and handed over as UTF-8.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

enum class HttpMethod { Get, Post };

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;   // http:// or https:// only; anything else fails as a connection error
    std::string body;  // sent with a POST
    std::vector<std::pair<std::string, std::string>> headers;  // name, value
    double connectTimeoutSeconds = 5;                          // to an open connection
    double totalTimeoutSeconds = 15;                           // from the send to the last byte of the reply
    size_t maxReplyBytes = size_t{1} << 20;  // a longer reply is aborted as a processing failure

    static HttpRequest Get(std::string url) {
        HttpRequest request;
        request.url = std::move(url);
        return request;
    }
    static HttpRequest Post(std::string url, std::string body) {
        HttpRequest request;
        request.method = HttpMethod::Post;
        request.url = std::move(url);
        request.body = std::move(body);
        return request;
    }
};

enum class HttpResult {
    Success,
    ConnectionError,      // no connection, a timeout, a refused scheme, a TLS failure
    ProtocolError,        // the server answered with a status outside 2xx
    DataProcessingError,  // the reply was too large or its body could not be decoded
};

struct HttpResponse {
    HttpResult result = HttpResult::ConnectionError;
    long status = 0;    // the HTTP status; 0 when no reply came
    std::string text;   // the body as UTF-8 (also on a ProtocolError, when it decodes)
    std::string error;  // what went wrong, for a log line; empty on Success
    bool ok() const { return result == HttpResult::Success; }
};

// What a caller needs of an HTTP client; tests and the leaderboard transport take it by this
// interface so that a scripted client can stand in for the network.
class HttpClient {
public:
    using Done = std::function<void(const HttpResponse&)>;
    using RequestId = uint64_t;

    virtual ~HttpClient() = default;
    // Starts `request`; `done` is called once from a later Poll (see the file comment).
    virtual RequestId Send(HttpRequest request, Done done) = 0;
    // Ends the request without calling its callback; an unknown or finished id is ignored.
    virtual void Cancel(RequestId id) = 0;
    // Advances every transfer without waiting and calls the callbacks of those that ended.
    virtual void Poll() = 0;
    // How many requests have not ended yet.
    virtual size_t Outstanding() const = 0;
};

// The client on libcurl's multi interface.
class CurlHttpClient final : public HttpClient {
public:
    CurlHttpClient();
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    RequestId Send(HttpRequest request, Done done) override;
    void Cancel(RequestId id) override;
    void Poll() override;
    size_t Outstanding() const override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Decodes a reply body to UTF-8 by the charset of its Content-Type header value (UTF-8 when
// it names none): a leading byte-order mark is dropped, and UTF-8 is validated. False, with
// `error` set, for an unknown charset or bytes that are not valid in it.
bool DecodeHttpBody(const std::string& contentType, const std::string& body, std::string& utf8,
                    std::string& error);

}  // namespace engine
