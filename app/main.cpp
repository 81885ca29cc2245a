// esgabus: the es gabus shop. Opens the window and plays; --headless runs the same game
// without a window or sound card, for tests and benchmarks.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/audio/OpenALBackend.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/InputSystem.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/platform/DataPaths.hpp"
#include "engine/platform/LargePages.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/OpenGLRenderer.hpp"
#include "engine/render/RenderQuality.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/core/GameManager.hpp"
#include "game/online/LeaderboardService.hpp"
#include "game/scene/ShopScene.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Sets up a World with its services, loads the shop scene into it and steps it frame by frame
// until a frame limit, a signal or the game's own quit ends the loop. With a window, the renderer,
// sound and SDL input are connected; headless, a null audio backend takes their place and the rest
// runs the same. Order matters throughout: the window comes before the world that draws into it,
// and the services before the scene that expects them. Signals only set the flag below, which the
// loop reads between frames, so each way out of the loop passes through NotifyQuit.
std::atomic<bool> gStop{false};
// A handler can interrupt the thread at any point; an atomic built on a lock could then deadlock
// on a lock the interrupted code holds.
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler writes it");

void OnSignal(int) { gStop = true; }

// Every signal that asks a program to end (Ctrl+C, a desktop's or init's termination, a closed
// terminal) ends the game through its quit, so the quit-save runs.
void InstallEndingSignals() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // System calls that a signal interrupts are resumed where possible instead of failing with
    // EINTR in code that may not expect it.
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes its own copy of the times, because it sorts them. Without a single frame it prints
// nothing, as there is no percentile to give.
void PrintFrameTimes(std::vector<double> frameMs, double firstFrameMs) {
    if (frameMs.empty()) return;
    std::sort(frameMs.begin(), frameMs.end());
    // Picks a measured time, without interpolation. With 10 frames p50 is index 5, the sixth
    // shortest, while p90 and p99 both fall on index 9, the longest. The cap keeps the index
    // inside the list even for q = 1.
    auto at = [&](double q) {
        return frameMs[std::min(frameMs.size() - 1, static_cast<size_t>(q * frameMs.size()))];
    };
    std::printf(
        "frames: %zu\nfirst frame presented after: %.1f ms\nframe time p50: %.2f ms\nframe time p90: %.2f "
        "ms\n"
        "frame time p99: %.2f ms\nframe time max: %.2f ms\n",
        frameMs.size(), firstFrameMs, at(0.5), at(0.9), at(0.99), frameMs.back());
}

}  // namespace

int main(int argc, char** argv) {
    // First of all: a signal that came before its handler would end the game without a word.
    InstallEndingSignals();
    // The time to the first frame counts from here, so it includes option parsing, opening the
    // window and loading the scene.
    const Clock::time_point started = Clock::now();
    engine::UseLargePagesForHeap();
    CLI::App cli{"esgabus - a first-person es gabus shop"};
    bool headless = false;
    bool benchmark = false;
    bool play = false;
    // Negative means no limit. With --frames 0 the loop body never runs, but the quit and the
    // closing report still do.
    int frames = -1;
    std::string dataDir;
    std::string screenshot;
    uint32_t seed = 0;
    bool seeded = false;
    cli.add_flag("--headless", headless, "Run without a window or sound");
    cli.add_option("--frames", frames, "Run this many frames, then quit (default: until closed)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--data-dir", dataDir, "Where the save file and settings live");
    // The callback runs only when the option is given, which tells --seed 0 apart from no seed at
    // all.
    cli.add_option("--seed", seed, "Seed of the game's random numbers")->each([&](const std::string&) {
        seeded = true;
    });
    cli.add_option("--screenshot", screenshot, "Write the last frame to this PNG file (window only)");
    cli.add_flag("--play", play, "Start in the shop as if Play had been pressed (no menu, no name panel)");
    cli.add_flag("--benchmark", benchmark, "Print frame-time percentiles and the time to the first frame");
    // Left empty, these two keep the stored settings in force.
    std::optional<int> quality;
    std::optional<bool> post;
    cli.add_option("--quality", quality, "Picture quality for this run: 0 Rendah, 1 Sedang, 2 Tinggi")
        ->check(CLI::Range(0, static_cast<int>(engine::RenderQuality::levels().size()) - 1));
    // The check admits just the two words, so whatever is not "on" is "off".
    cli.add_option_function<std::string>(
           "--post", [&](const std::string& v) { post = v == "on"; }, "Post-processing for this run: on or off")
        ->check(CLI::IsMember({"on", "off"}));
    cli.set_version_flag("--version", ESGABUS_VERSION);
    CLI11_PARSE(cli, argc, argv);
    if (headless && !screenshot.empty()) {
        std::fprintf(stderr, "esgabus: --screenshot needs the window; it cannot be used with --headless\n");
        return 2;
    }

    // Declared before the world and so destroyed after it: the renderer and the event poller,
    // which the world holds, refer to this window.
    std::unique_ptr<engine::Window> window;
    if (!headless) {
        std::string why;
        window = engine::Window::Create(engine::WindowConfig{}, &why);
        if (!window) {
            std::fprintf(
                stderr,
                "esgabus: cannot open the game window: %s\n(run with --headless to play without one)\n",
                why.c_str());
            return 1;
        }
    }

    std::optional<std::filesystem::path> dirOverride;
    if (!dataDir.empty()) dirOverride = dataDir;
    engine::WorldConfig config;
    config.dataDirectory = engine::ResolveDataDirectory(dirOverride);
    // Done before the world exists, so this run has no write of its own under way yet. A count of
    // 0 logs nothing.
    if (int removed = engine::RemoveStaleTemporaryFiles(config.dataDirectory))
        engine::Log::Info("Removed " + std::to_string(removed) +
                          " temporary files of interrupted writes from " + config.dataDirectory.string());
    config.realClock = true;
    config.pace = !benchmark;  // a benchmark measures the work of a frame, not the wait
    config.displayWaits = window != nullptr;
    // Without --seed the low 32 bits of the steady clock serve, so runs normally differ.
    config.seed = seeded ? seed : static_cast<uint32_t>(Clock::now().time_since_epoch().count());

    engine::World world(config);
    engine::InputSystem& input = engine::InputSystem::Require(world);
    if (window) {
        std::string why;
        auto renderer = engine::OpenGLRenderer::Create(*window, &why);
        if (!renderer) {
            std::fprintf(stderr, "esgabus: cannot draw in the game window: %s\n", why.c_str());
            return 1;
        }
        engine::RenderSystem::Install(world, std::move(renderer));
        engine::AudioSystem::Install(world, engine::MakeAudioBackend(world.time()));
        input.SetScreenSize(window->width(), window->height());
        input.ConnectSdl();
        // The reference to input stays good because events are pumped only by the poller below,
        // within world.Step(), while the world is alive.
        window->AddEventListener([&input](const void* event) { input.FeedSdlEvent(event); });
        world.AddPoller(engine::FramePhase::Events, [&window] { window->PumpEvents(); });
    } else {
        engine::AudioSystem::Install(world, std::make_unique<engine::NullAudioBackend>(world.time()));
    }
    LeaderboardService::Install(world, leaderboard::MakeLocalClient(config.dataDirectory),
                                leaderboard::DefaultBoards());
    world.LoadScene([play](engine::World& w) { ShopScene::Build(w, {.playAtStart = play}); });
    // The flags hold over the stored settings, which the scene applies at its start and in
    // its first frame: set now and again after that frame.
    auto applyPictureFlags = [&] {
        if (quality) engine::RenderQuality::Of(world).SetLevel(*quality);
        if (post) engine::RenderQuality::Of(world).SetPost(*post);
    };
    applyPictureFlags();

    std::vector<double> frameMs;
    double firstFrameMs = 0;
    int ran = 0;
    const Clock::time_point loopStart = Clock::now();
    // The conditions are tested between frames, so a frame that has begun is always finished, even
    // when a signal arrives during it.
    while ((frames < 0 || ran < frames) && !gStop && !world.application().quitRequested) {
        Clock::time_point frameStart = Clock::now();
        world.Step();
        Clock::time_point frameEnd = Clock::now();
        if (ran == 0) {
            firstFrameMs = Milliseconds(frameEnd - started);
            applyPictureFlags();
        }
        // Kept for benchmarks alone; in an open-ended game the list would grow with every frame.
        if (benchmark) frameMs.push_back(Milliseconds(frameEnd - frameStart));
        ++ran;
    }
    // Comes before the screenshot and the report, so a failure there cannot cost the quit-save.
    world.NotifyQuit();

    int status = 0;
    if (!screenshot.empty()) {
        std::string why;
        auto* render = world.GetService<engine::RenderSystem>();
        // A failed screenshot changes the exit status to 1 but does not cut the run short: the
        // benchmark figures and the closing log line still follow.
        if (!render || !render->WriteScreenshotPng(screenshot, &why)) {
            engine::Log::Error("Screenshot: cannot write " + screenshot + ": " + why);
            status = 1;
        }
    }
    if (benchmark) PrintFrameTimes(std::move(frameMs), firstFrameMs);
    double seconds = std::chrono::duration<double>(Clock::now() - loopStart).count();
    // May be null, for which the log line below gives money 0.
    GameManager* game = GameManager::Instance.get();
    engine::Log::Info("Ran " + std::to_string(ran) + " frames in " + std::to_string(seconds) + " s; money " +
                      std::to_string(game ? game->playerMoney : 0) + "; data in " +
                      config.dataDirectory.string());
    return status;
}
