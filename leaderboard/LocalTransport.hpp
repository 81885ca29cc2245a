#pragma once
// The default transport: the boards live in an SQLite file in the data directory. One worker
// thread owns the database and runs the requests in the order they were made; Pump, on the
// main thread, hands their answers back. A frame never waits on the disk: another program
// holding the file locked, a slow disk or a damaged file only delay the answers.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <unordered_map>

#include "leaderboard/LeaderboardClient.hpp"
#include "leaderboard/Transport.hpp"

namespace leaderboard {

class LocalTransport final : public Transport {
public:
    // The database is opened at the first request; one that cannot be opened is tried again
    // at each later request, and every request it cannot serve fails with a text naming it.
    // A file that is no leaderboard database (damaged, not SQLite, another program's) is
    // kept aside as "leaderboard.db.bad-<UTC time>", logged once, and a new one is made.
    explicit LocalTransport(std::filesystem::path databasePath,
                            LocalAnswers answers = LocalAnswers::WhenReady);
    // Requests not yet begun are dropped unanswered, except uploads, which the worker still
    // writes (the player's newest score is not lost at quit) until one of them fails; then
    // the worker is joined. No reply is called from here.
    ~LocalTransport() override;
    LocalTransport(const LocalTransport&) = delete;
    LocalTransport& operator=(const LocalTransport&) = delete;

    void Upload(UploadRequest request, Reply reply) override;
    void Fetch(FetchRequest request, Reply reply) override;
    // Calls the replies of the requests the worker has finished, in the order they finished,
    // and never waits for it (except in LocalAnswers::Lockstep).
    void Pump() override;

private:
    struct Worker;

    std::unique_ptr<Worker> worker_;
    // Touched on the main thread only: the worker sees request ids, never the callbacks.
    std::unordered_map<uint64_t, Reply> replies_;
    uint64_t nextId_ = 0;
};

}  // namespace leaderboard
