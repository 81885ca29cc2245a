#include "leaderboard/LocalTransport.hpp"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/platform/AtomicFile.hpp"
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

std::string Quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }

}  // namespace

// Everything the two threads share sits behind `mutex`; `held` belongs to the main thread,
// `store` and `damageLogged` to the worker thread.
struct LocalTransport::Worker {
    // A request's work, run on the worker thread with the database (null when it cannot be
    // opened, `error` then says why).
    using Job = std::function<TransportReply(LeaderboardStore* store, const std::string& error)>;
    struct Queued {
        uint64_t id = 0;
        bool upload = false;
        Job job;
    };
    struct Finished {
        uint64_t id = 0;
        TransportReply reply;
    };

    Worker(std::filesystem::path databasePath, LocalAnswers when)
        : path(std::move(databasePath)), answers(when), thread([this] { Run(); }) {}

    ~Worker() {
        Release();
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        wake.notify_all();
        thread.join();
    }

    void Push(Queued item) {
        // In lockstep a request waits for the next Pump, as if the work were done inside it.
        if (answers == LocalAnswers::Lockstep) {
            held.push_back(std::move(item));
            return;
        }
        {
            std::lock_guard lock(mutex);
            queue.push_back(std::move(item));
        }
        wake.notify_all();
    }

    // Hands the requests held for lockstep to the worker thread.
    void Release() {
        if (held.empty()) return;
        {
            std::lock_guard lock(mutex);
            for (auto& item : held) queue.push_back(std::move(item));
        }
        held.clear();
        wake.notify_all();
    }

    // What has finished since the last call, and the log lines the worker left for the
    // main thread (the log's readers are not made for other threads).
    void Take(std::vector<Finished>& done, std::vector<engine::LogEntry>& lines) {
        Release();
        std::unique_lock lock(mutex);
        if (answers == LocalAnswers::Lockstep) idle.wait(lock, [this] { return queue.empty() && !busy; });
        done.swap(finished);
        lines.swap(notes);
    }

    void Run() {
        bool gaveUp = false;
        for (;;) {
            Queued item;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !queue.empty(); });
                if (queue.empty()) return;
                item = std::move(queue.front());
                queue.pop_front();
                // At shutdown only the player's uploads are still worth the disk, and only
                // while the disk takes them: a locked file must not hold up the quit for
                // every queued request in turn.
                if (stopping && (!item.upload || gaveUp)) continue;
                busy = true;
            }
            TransportReply reply = RunJob(item.job);
            {
                std::lock_guard lock(mutex);
                if (stopping && !reply.ok) gaveUp = true;
                finished.push_back({item.id, std::move(reply)});
                busy = false;
            }
            idle.notify_all();
        }
    }

    TransportReply RunJob(const Job& job) {
        // An exception must not end the thread (and the process with it): it fails the request.
        try {
            std::string error;
            TransportReply reply = job(Store(error), error);
            // Damage found in use, not at opening: the file goes aside as at opening, and the
            // request is served again by the new one, so that an upload is not lost to it.
            if (store && store->Damaged()) {
                store.reset();
                if (SetAside(reply.error)) {
                    reply = job(Store(error), error);
                }
            }
            return reply;
        } catch (const std::exception& e) {
            return Failure(std::string("request failed: ") + e.what());
        }
    }

    LeaderboardStore* Store(std::string& error) {
        if (store) return store.get();
        bool damaged = false;
        store = LeaderboardStore::Open(path, &error, &damaged);
        if (store || !damaged) return store.get();
        if (!SetAside("Leaderboard: " + error)) return nullptr;
        store = LeaderboardStore::Open(path, &error);
        return store.get();
    }

    // Moves a file that is no sound leaderboard database out of the way, with its journal
    // (SQLite would replay a left-over journal into the new file), so that the boards start
    // empty; `why` is the log line of what is wrong with it. One that cannot be moved keeps
    // failing its requests, logged once. False when the file is still there.
    bool SetAside(const std::string& why) {
        std::filesystem::path aside = engine::KeepAside(path);
        if (aside.empty()) {
            if (!damageLogged) Note(why + "; it cannot be moved aside");
            damageLogged = true;
            return false;
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            std::filesystem::path journal = path;
            journal += suffix;
            std::error_code ec;
            if (std::filesystem::exists(journal, ec)) engine::KeepAside(journal);
        }
        Note(why + "; kept aside as " + Quoted(aside) + " and started anew");
        return true;
    }

    void Note(std::string text) {
        std::lock_guard lock(mutex);
        notes.push_back({engine::LogLevel::Error, std::move(text)});
    }

    const std::filesystem::path path;
    const LocalAnswers answers;

    std::mutex mutex;
    std::condition_variable wake;  // a request is queued, or the transport stops
    std::condition_variable idle;  // the worker finished a request
    std::deque<Queued> queue;
    std::vector<Finished> finished;
    std::vector<engine::LogEntry> notes;
    std::deque<Queued> held;  // main thread only: lockstep requests until the next Pump
    bool busy = false;
    bool stopping = false;

    std::unique_ptr<LeaderboardStore> store;
    bool damageLogged = false;

    // Started last, once every member it reads is made.
    std::thread thread;
};

LocalTransport::LocalTransport(std::filesystem::path databasePath, LocalAnswers answers)
    : worker_(std::make_unique<Worker>(std::move(databasePath), answers)) {}

LocalTransport::~LocalTransport() = default;

void LocalTransport::Upload(UploadRequest request, Reply reply) {
    const uint64_t id = nextId_++;
    replies_.emplace(id, std::move(reply));
    worker_->Push(
        {id, true, [request = std::move(request)](LeaderboardStore* store, const std::string& error) {
             // Like the service, the store learns only the public id, never the secret.
             std::optional<std::string> userId = Identity::PublicIdOf(request.secret);
             if (!userId) return Failure("upload carries no valid identity");
             if (!store) return Failure(error);
             std::string writeError;
             if (!store->Upsert(request.boardKey, *userId, request.userName, request.score, request.extra,
                                NowUnixSeconds(), &writeError)) {
                 return Failure(writeError);
             }
             return TransportReply{true, {}, {}};
         }});
}

void LocalTransport::Fetch(FetchRequest request, Reply reply) {
    const uint64_t id = nextId_++;
    replies_.emplace(id, std::move(reply));
    worker_->Push(
        {id, false, [request = std::move(request)](LeaderboardStore* store, const std::string& error) {
             if (!store) return Failure(error);
             std::string readError;
             auto entries = store->Fetch(request.boardKey, request.query, NowUnixSeconds(), &readError);
             if (!entries) return Failure(readError);
             return TransportReply{true, {}, std::move(*entries)};
         }});
}

void LocalTransport::Pump() {
    std::vector<Worker::Finished> done;
    std::vector<engine::LogEntry> lines;
    worker_->Take(done, lines);
    for (const auto& line : lines) engine::Log::Write(line.level, line.text);
    // A reply may start new requests; they go to the worker and are answered in a later Pump.
    for (auto& answer : done) {
        auto it = replies_.find(answer.id);
        if (it == replies_.end()) continue;
        Reply reply = std::move(it->second);
        replies_.erase(it);
        reply(std::move(answer.reply));
    }
}

std::unique_ptr<LeaderboardClient> MakeLocalClient(const std::filesystem::path& dataDir,
                                                   LocalAnswers answers) {
    return std::make_unique<TransportClient>(
        Identity::LoadOrCreate(dataDir),
        std::make_unique<LocalTransport>(dataDir / "leaderboard.db", answers));
}

}  // namespace leaderboard
