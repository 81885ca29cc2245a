/*
 * Ties an HttpClient to a world: the constructor registers a poller that drives the client, and
 * Require creates the service on demand.
 */
#include "engine/platform/HttpService.hpp"

namespace engine {

HttpService::HttpService(World& world, std::unique_ptr<HttpClient> client)
    : world_(world), client_(std::move(client)) {
    poller_ = world_.AddPoller(FramePhase::Services, [this] { client_->Poll(); });
}

// The poller captures `this`, so it must leave the world before client_ is destroyed.
HttpService::~HttpService() { world_.RemovePoller(poller_); }

HttpService& HttpService::Install(World& world, std::unique_ptr<HttpClient> client) {
    return world.SetService(std::make_unique<HttpService>(world, std::move(client)));
}

HttpService& HttpService::Require(World& world) {
    if (HttpService* service = world.GetService<HttpService>()) return *service;
    return Install(world, std::make_unique<CurlHttpClient>());
}

HttpClient& HttpService::Current() { return Require(World::Current()).client(); }

}  // namespace engine
