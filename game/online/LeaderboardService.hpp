#pragma once
// The game's handle on the online leaderboard: the client and the four boards, owned by the
// world and polled once a frame so that answers arrive on the main thread in later frames.
#include <memory>

#include "engine/core/World.hpp"
#include "leaderboard/Leaderboard.hpp"

class LeaderboardService : public engine::WorldService {
public:
    LeaderboardService(engine::World& world, std::unique_ptr<leaderboard::LeaderboardClient> client,
                       leaderboard::BoardSet boards);
    ~LeaderboardService() override;

    static LeaderboardService& Install(engine::World& world, std::unique_ptr<leaderboard::LeaderboardClient> client,
                                       leaderboard::BoardSet boards);
    // The current world's service, or nullptr when none is installed.
    static LeaderboardService* Current();

    leaderboard::LeaderboardClient& client() { return *client_; }
    const leaderboard::BoardSet& boards() const { return boards_; }

private:
    engine::World& world_;
    std::unique_ptr<leaderboard::LeaderboardClient> client_;
    leaderboard::BoardSet boards_;
    int poller_;
};
