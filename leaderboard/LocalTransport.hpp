#pragma once
// The default transport: the boards live in an SQLite file in the data directory. Requests
// wait in a queue and run in the next Pump; the file is local and small, so running them
// there, on the main thread, is cheaper than a thread would be.
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

#include "leaderboard/Transport.hpp"

namespace leaderboard {

class LeaderboardStore;

class LocalTransport final : public Transport {
public:
    // The database is opened at the first request; one that cannot be opened is tried again
    // at each later request, and every request it cannot serve fails with a text naming it.
    explicit LocalTransport(std::filesystem::path databasePath);
    ~LocalTransport() override;
    LocalTransport(const LocalTransport&) = delete;
    LocalTransport& operator=(const LocalTransport&) = delete;

    void Upload(UploadRequest request, Reply reply) override;
    void Fetch(FetchRequest request, Reply reply) override;
    void Pump() override;

private:
    LeaderboardStore* Store(std::string& error);

    std::filesystem::path databasePath_;
    std::unique_ptr<LeaderboardStore> store_;
    std::deque<std::function<void()>> queue_;
};

}  // namespace leaderboard
