#include "leaderboard/LocalTransport.hpp"

#include <chrono>
#include <utility>

#include "leaderboard/Identity.hpp"
#include "leaderboard/LeaderboardStore.hpp"
#include "leaderboard/TransportClient.hpp"

namespace leaderboard {
namespace {

uint64_t NowUnixSeconds() {
    auto now = std::chrono::system_clock::now().time_since_epoch();
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now).count();
    return seconds > 0 ? static_cast<uint64_t>(seconds) : 0;
}

TransportReply Failure(std::string text) {
    TransportReply reply;
    reply.error = "Leaderboard: " + std::move(text);
    return reply;
}

}  // namespace

LocalTransport::LocalTransport(std::filesystem::path databasePath) : databasePath_(std::move(databasePath)) {}

LocalTransport::~LocalTransport() = default;

void LocalTransport::Upload(UploadRequest request, Reply reply) {
    queue_.push_back([this, request = std::move(request), reply = std::move(reply)] {
        std::string error;
        // Like the service, the store learns only the public id, never the secret.
        std::optional<std::string> userId = Identity::PublicIdOf(request.secret);
        if (!userId) return reply(Failure("upload carries no valid identity"));
        LeaderboardStore* store = Store(error);
        if (!store) return reply(Failure(error));
        if (!store->Upsert(request.boardKey, *userId, request.userName, request.score, request.extra,
                           NowUnixSeconds(), &error)) {
            return reply(Failure(error));
        }
        reply(TransportReply{true, {}, {}});
    });
}

void LocalTransport::Fetch(FetchRequest request, Reply reply) {
    queue_.push_back([this, request = std::move(request), reply = std::move(reply)] {
        std::string error;
        LeaderboardStore* store = Store(error);
        if (!store) return reply(Failure(error));
        auto entries = store->Fetch(request.boardKey, request.query, NowUnixSeconds(), &error);
        if (!entries) return reply(Failure(error));
        reply(TransportReply{true, {}, std::move(*entries)});
    });
}

void LocalTransport::Pump() {
    // Only what was queued before this Pump runs now; requests made by the answers wait.
    std::deque<std::function<void()>> work;
    work.swap(queue_);
    for (auto& run : work) run();
}

LeaderboardStore* LocalTransport::Store(std::string& error) {
    if (!store_) store_ = LeaderboardStore::Open(databasePath_, &error);
    return store_.get();
}

std::unique_ptr<LeaderboardClient> MakeLocalClient(const std::filesystem::path& dataDir) {
    return std::make_unique<TransportClient>(Identity::LoadOrCreate(dataDir),
                                             std::make_unique<LocalTransport>(dataDir / "leaderboard.db"));
}

}  // namespace leaderboard
