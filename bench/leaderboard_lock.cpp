// The shop's frames while another program holds leaderboard.db locked:
//  - BM_FramesWhileLeaderboardLocked: the real shop scene with the game's own local leaderboard
//    client, on a real clock paced to 60 frames a second, for 300 frames (5 s). A child process
//    holds the database under an exclusive lock for the whole run, so that neither reads nor
//    writes get through; the game uploads the money every 30 frames, as after a correct order
//    (LeaderboardManager::SendScore), and the board's start-up fetch is waiting as well.
//    "max_frame_ms" is the longest frame (World::Step) in milliseconds. Goal: at most 50, where
//    the database work on the main thread used to stall one frame for its 2 s busy timeout.
//    "uploads" counts the uploads sent, "failures_logged" those whose error reached the log.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "BenchWorld.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/core/Log.hpp"
#include "game/online/LeaderboardManager.hpp"
#include "game/online/LeaderboardService.hpp"
#include "game/scene/ShopScene.hpp"
#include "leaderboard/LeaderboardStore.hpp"

namespace {

// A child process that holds `path` under an exclusive lock until it is ended. Forked before
// the world exists, so that no thread of ours holds a lock of SQLite's at the fork.
class LockingProcess {
public:
    explicit LockingProcess(const std::filesystem::path& path) {
        int ready[2];
        int release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            sqlite3* db = nullptr;
            const bool locked = sqlite3_open(path.c_str(), &db) == SQLITE_OK &&
                                sqlite3_exec(db,
                                             "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;"
                                             " INSERT INTO entries VALUES ('b', 'u', 'n', 1, '', 1)",
                                             nullptr, nullptr, nullptr) == SQLITE_OK;
            const char answer = locked ? 'y' : 'n';
            if (::write(ready[1], &answer, 1) != 1) ::_exit(1);
            char wait;
            while (::read(release[0], &wait, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char answer = 'n';
        locked_ = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~LockingProcess() {
        if (release_ >= 0) ::close(release_);
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
    }
    LockingProcess(const LockingProcess&) = delete;
    LockingProcess& operator=(const LockingProcess&) = delete;

    bool locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

void BM_FramesWhileLeaderboardLocked(benchmark::State& state) {
    engine::Log::SetEchoToStderr(false);
    const auto dir =
        std::filesystem::temp_directory_path() / ("esgabus-bench-lock-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The database as an earlier game left it, then locked by another program.
    if (!leaderboard::LeaderboardStore::Open(dir / "leaderboard.db")) {
        state.SkipWithError("cannot make the leaderboard database");
        return;
    }
    for (auto _ : state) {
        LockingProcess lock(dir / "leaderboard.db");
        if (!lock.locked()) {
            state.SkipWithError("the other process did not get the lock");
            break;
        }
        int failures = 0;
        const int sink = engine::Log::AddSink([&](const engine::LogEntry& entry) {
            if (entry.level == engine::LogLevel::Error && entry.text.find("locked") != std::string::npos)
                ++failures;
        });
        double longest = 0;
        int uploads = 0;
        {
            engine::World world(engine::WorldConfig{.dataDirectory = dir, .realClock = true});
            engine::AudioSystem::Install(world, std::make_unique<engine::NullAudioBackend>(world.time()));
            LeaderboardService::Install(world, leaderboard::MakeLocalClient(dir),
                                        leaderboard::DefaultBoards());
            world.LoadScene([](engine::World& w) { ShopScene::Build(w); });
            for (int frame = 0; frame < 300; ++frame) {
                if (frame % 30 == 10 && LeaderboardManager::Instance) {
                    LeaderboardManager::Instance->SendScore(1000 + frame);
                    ++uploads;
                }
                const auto start = std::chrono::steady_clock::now();
                world.Step();
                const std::chrono::duration<double, std::milli> took =
                    std::chrono::steady_clock::now() - start;
                longest = std::max(longest, took.count());
                // The frame's work alone is timed; the wait for the next frame is ours.
                std::this_thread::sleep_until(start + std::chrono::microseconds(16667));
            }
        }
        engine::Log::RemoveSink(sink);
        state.counters["max_frame_ms"] = longest;
        state.counters["uploads"] = uploads;
        state.counters["failures_logged"] = failures;
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_FramesWhileLeaderboardLocked)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
