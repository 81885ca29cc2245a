/*
 * Ties an online client to the world's lifetime: installing the service hands it to the world, and
 * a poller then drives the client for as long as the service exists.
 */
#include "game/online/LeaderboardService.hpp"

LeaderboardService::LeaderboardService(engine::World& world, std::unique_ptr<leaderboard::LeaderboardClient> client,
                                       leaderboard::BoardSet boards)
    : world_(world), client_(std::move(client)), boards_(std::move(boards)) {
    // The callback captures this, so the handle is kept for the destructor to remove the poller.
    poller_ = world_.AddPoller(engine::FramePhase::Services, [this] { client_->Poll(); });
}

// The poller goes first, while client_ still exists.
LeaderboardService::~LeaderboardService() { world_.RemovePoller(poller_); }

LeaderboardService& LeaderboardService::Install(engine::World& world,
                                                std::unique_ptr<leaderboard::LeaderboardClient> client,
                                                leaderboard::BoardSet boards) {
    return world.SetService(std::make_unique<LeaderboardService>(world, std::move(client), std::move(boards)));
}

LeaderboardService* LeaderboardService::Current() {
    engine::World* world = engine::World::CurrentOrNull();
    return world ? world->GetService<LeaderboardService>() : nullptr;
}
