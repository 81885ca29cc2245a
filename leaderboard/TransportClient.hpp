#pragma once
// The leaderboard client over any Transport: it refuses bad requests before sending, holds
// every answer until it is due and calls the callbacks in the order the contract fixes.
#include <cstdint>
#include <list>
#include <memory>

#include "leaderboard/Identity.hpp"
#include "leaderboard/LeaderboardClient.hpp"
#include "leaderboard/Transport.hpp"

namespace leaderboard {

class TransportClient final : public LeaderboardClient {
public:
    TransportClient(Identity identity, std::unique_ptr<Transport> transport);
    ~TransportClient() override;
    TransportClient(const TransportClient&) = delete;
    TransportClient& operator=(const TransportClient&) = delete;

    void Upload(const BoardConfig& board, const std::string& userName, int32_t score, UploadDone done,
                ErrorFn error, std::optional<std::string> extra = {}) override;
    void Fetch(const BoardConfig& board, const LeaderboardQuery& query, FetchDone done,
               ErrorFn error) override;
    void FetchRewards(RewardsDone done, ErrorFn error) override;
    void Poll() override;
    const std::string& PublicId() const override { return identity_.PublicId(); }

private:
    struct Outstanding {
        uint64_t duePoll = 0;
        std::optional<TransportReply> reply;
        std::function<void(TransportReply&)> answer;
    };

    Transport::Reply Track(std::function<void(TransportReply&)> answer);

    Identity identity_;
    uint64_t polls_ = 0;
    std::list<std::unique_ptr<Outstanding>> outstanding_;
    // Declared last so that it goes first: no reply can reach a half-destroyed client.
    std::unique_ptr<Transport> transport_;
};

}  // namespace leaderboard
