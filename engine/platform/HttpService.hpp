#pragma once
// The world's HTTP client: owned by the world and polled once a frame (with the services,
// after the routines resume), so that a routine waiting on a request sees its end in a later
// frame. Requests still outstanding when the world goes are cancelled without callbacks.
#include <memory>

#include "engine/core/World.hpp"
#include "engine/platform/HttpClient.hpp"

namespace engine {

class HttpService : public WorldService {
public:
    HttpService(World& world, std::unique_ptr<HttpClient> client);
    ~HttpService() override;

    // Installs `client` as the world's (replacing an earlier one, whose requests end silently).
    static HttpService& Install(World& world, std::unique_ptr<HttpClient> client);
    // The world's service; a libcurl client is installed the first time it is asked for.
    static HttpService& Require(World& world);
    // The current world's client, installing the libcurl one when there is none.
    static HttpClient& Current();

    HttpClient& client() { return *client_; }

private:
    World& world_;
    std::unique_ptr<HttpClient> client_;
    int poller_;
};

}  // namespace engine
