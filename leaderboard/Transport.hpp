#pragma once
// What carries the client's requests to a leaderboard: the local SQLite file or the HTTP
// service. A transport only moves requests and answers; checking fields, the answer order of
// the callbacks and their timing belong to TransportClient, so every transport behaves alike.
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "leaderboard/LeaderboardTypes.hpp"

namespace leaderboard {

struct UploadRequest {
    std::string boardKey;
    std::string secret;  // the identity's secret (hex); the receiving side derives the public id
    std::string userName;
    int32_t score = 0;
    std::string extra;
};

struct FetchRequest {
    std::string boardKey;
    LeaderboardQuery query;
};

struct TransportReply {
    bool ok = false;
    std::string error;                      // set when !ok
    std::vector<LeaderboardEntry> entries;  // a fetch's answer when ok
    RewardTable rewards{};                  // a rewards request's answer when ok
};

class Transport {
public:
    using Reply = std::function<void(TransportReply)>;

    virtual ~Transport() = default;

    // Start a request. `reply` is called exactly once, from Pump or, for a request that fails
    // at once, within the call; never after the transport is destroyed, so a request still
    // outstanding then is never answered.
    virtual void Upload(UploadRequest request, Reply reply) = 0;
    virtual void Fetch(FetchRequest request, Reply reply) = 0;
    // The weekly rewards table. A transport that keeps none (the local file) answers an empty
    // table within the call.
    virtual void Rewards(Reply reply) {
        TransportReply none;
        none.ok = true;
        reply(std::move(none));
    }

    // Advances outstanding requests; called by the client once a frame on the main thread.
    virtual void Pump() = 0;
};

}  // namespace leaderboard
