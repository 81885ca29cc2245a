// esgabus: the es gabus shop. Opens the window and plays; --headless runs the same game
// without a window or sound card, for tests and benchmarks.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/audio/OpenALBackend.hpp"
#include "engine/core/GameObject.hpp"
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
#include "engine/ui/RectMask.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/ScrollRect.hpp"
#include "engine/ui/Scrollbar.hpp"
#include "engine/ui/VerticalLayoutGroup.hpp"
#include "game/core/CoreManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/online/LeaderboardService.hpp"
#include "game/scene/SceneUi.hpp"
#include "game/scene/ShopScene.hpp"
#include "game/ui/PanelConfirmation.hpp"
#include "leaderboard/OnlineConfig.hpp"

namespace {

using Clock = std::chrono::steady_clock;

std::atomic<bool> gStop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler writes it");

void OnSignal(int) { gStop = true; }

// Every signal that asks a program to end (Ctrl+C, a desktop's or init's termination, a closed
// terminal) ends the game through its quit, so the quit-save runs.
void InstallEndingSignals() {
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void PrintFrameTimes(std::vector<double> frameMs, double firstFrameMs) {
    if (frameMs.empty()) return;
    std::sort(frameMs.begin(), frameMs.end());
    auto at = [&](double q) {
        return frameMs[std::min(frameMs.size() - 1, static_cast<size_t>(q * frameMs.size()))];
    };
    std::printf(
        "frames: %zu\nfirst frame presented after: %.1f ms\nframe time p50: %.2f ms\nframe time p90: %.2f "
        "ms\n"
        "frame time p99: %.2f ms\nframe time max: %.2f ms\n",
        frameMs.size(), firstFrameMs, at(0.5), at(0.9), at(0.99), frameMs.back());
}

// The whole interface open at once, for --interface: the menu (open at start), the dialog over
// it and a card with a scrolling list of 20 leaderboard-like rows, scrolled a little every frame
// so that its layout and clipping work each frame as a player's list does.
engine::Ref<engine::ScrollRect> OpenWholeInterface(engine::World& world, engine::GameObject& menuCanvas) {
    using engine::Color;
    using engine::TextAlignment;
    if (CoreManager* core = CoreManager::Instance.get())
        if (PanelConfirmation* dialog = core->panelConfirmation.get())
            dialog->SetInformation("Hapus Data?", "Semua data akan dihapus.");
    engine::ScrollRect* list = nullptr;
    world.Build([&] {
        engine::Image& card = Block(world, "BenchList", menuCanvas.transform(), {0.5f, 0.5f}, {600, 0},
                                    {560, 700}, CardColor(), true, true);
        engine::Image& viewport = Block(world, "Viewport", card.transform(), {0.5f, 0.5f}, {-15, 0},
                                        {500, 660}, Color::FromHex(0xF5EBDD), false, true);
        viewport.gameObject().AddComponent<engine::RectMask>();
        engine::GameObject& content = world.CreateObject("Content", &viewport.transform());
        auto& contentRect = content.AddComponent<engine::RectTransform>();
        content.AddComponent<engine::VerticalLayoutGroup>().spacing = 4;
        for (int i = 0; i < 20; ++i) {
            engine::Image& row = Block(world, "Row", content.transform(), {0.5f, 1}, {0, 0}, {500, 64},
                                       Color::FromHex(i < 3 ? 0xFFD54F : 0xFFFFFF), false);
            Label(world, "Rank", &row.transform(), {0, 0.5f}, {0, 0.5f}, {12, 0}, {60, 60}, 30,
                  TextAlignment::MiddleLeft, std::to_string(i + 1))
                .color = CardTextColor();
            Label(world, "Name", &row.transform(), {0, 0.5f}, {0, 0.5f}, {80, 0}, {260, 60}, 30,
                  TextAlignment::MiddleLeft, "Pemain " + std::to_string(i + 1))
                .color = CardTextColor();
            Label(world, "Score", &row.transform(), {1, 0.5f}, {1, 0.5f}, {-12, 0}, {160, 60}, 30,
                  TextAlignment::MiddleRight, "Rp" + std::to_string((20 - i) * 1500))
                .color = CardTextColor();
        }
        engine::Image& track = Block(world, "Scrollbar", card.transform(), {0.5f, 0.5f}, {255, 0}, {20, 660},
                                     Color::FromHex(0xD7CCC8), true, true);
        auto& bar = track.gameObject().AddComponent<engine::Scrollbar>();
        engine::Image& handle = Block(world, "Handle", track.transform(), {0.5f, 0.5f}, {0, 0}, {20, 100},
                                      Color::FromHex(0x5D4037), true, true);
        bar.handleRect = *handle.gameObject().GetComponent<engine::RectTransform>();
        list = &card.gameObject().AddComponent<engine::ScrollRect>();
        list->content = contentRect;
        list->viewport = *viewport.gameObject().GetComponent<engine::RectTransform>();
        list->verticalScrollbar = bar;
    });
    return engine::Ref<engine::ScrollRect>(list);
}

}  // namespace

int main(int argc, char** argv) {
    // First of all: a signal that came before its handler would end the game without a word.
    InstallEndingSignals();
    const Clock::time_point started = Clock::now();
    engine::UseLargePagesForHeap();
    CLI::App cli{"esgabus - a first-person es gabus shop"};
    bool headless = false;
    bool benchmark = false;
    bool play = false;
    bool wholeInterface = false;
    int frames = -1;
    std::string dataDir;
    std::string screenshot;
    std::string configFile;
    uint32_t seed = 0;
    bool seeded = false;
    cli.add_flag("--headless", headless, "Run without a window or sound");
    cli.add_option("--frames", frames, "Run this many frames, then quit (default: until closed)")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--data-dir", dataDir, "Where the save file and settings live");
    cli.add_option("--seed", seed, "Seed of the game's random numbers")->each([&](const std::string&) {
        seeded = true;
    });
    cli.add_option("--config", configFile,
                   "Online play: the leaderboard service and the version check (TOML)");
    cli.add_option("--screenshot", screenshot, "Write the last frame to this PNG file (window only)");
    cli.add_flag("--play", play, "Start in the shop as if Play had been pressed (no menu, no name panel)");
    cli.add_flag(
        "--interface", wholeInterface,
        "Open the whole interface (menu, dialog, a 20-row scrolling list) to time it with --benchmark");
    cli.add_flag("--benchmark", benchmark, "Print frame-time percentiles and the time to the first frame");
    std::optional<int> quality;
    std::optional<bool> post;
    cli.add_option("--quality", quality, "Picture quality for this run: 0 Rendah, 1 Sedang, 2 Tinggi")
        ->check(CLI::Range(0, static_cast<int>(engine::RenderQuality::levels().size()) - 1));
    cli.add_option_function<std::string>(
           "--post", [&](const std::string& v) { post = v == "on"; }, "Post-processing for this run: on or off")
        ->check(CLI::IsMember({"on", "off"}));
    cli.set_version_flag("--version", ESGABUS_VERSION);
    CLI11_PARSE(cli, argc, argv);
    if (headless && !screenshot.empty()) {
        std::fprintf(stderr, "esgabus: --screenshot needs the window; it cannot be used with --headless\n");
        return 2;
    }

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
    if (int removed = engine::RemoveStaleTemporaryFiles(config.dataDirectory))
        engine::Log::Info("Removed " + std::to_string(removed) +
                          " temporary files of interrupted writes from " + config.dataDirectory.string());
    config.realClock = true;
    config.pace = !benchmark;  // a benchmark measures the work of a frame, not the wait
    config.displayWaits = window != nullptr;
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
        window->AddEventListener([&input](const void* event) { input.FeedSdlEvent(event); });
        world.AddPoller(engine::FramePhase::Events, [&window] { window->PumpEvents(); });
    } else {
        engine::AudioSystem::Install(world, std::make_unique<engine::NullAudioBackend>(world.time()));
    }
    // A config that cannot be used leaves the game offline, never stopped.
    leaderboard::OnlineConfig online;
    if (!configFile.empty()) {
        std::string why;
        if (auto loaded = leaderboard::LoadOnlineConfig(configFile, why)) {
            online = std::move(*loaded);
        } else {
            engine::Log::Error("Config: " + why + "; playing offline");
        }
    }
    LeaderboardService::Install(world, leaderboard::MakeClient(online, config.dataDirectory), online.boards);
    ShopSceneOptions sceneOptions;
    sceneOptions.playAtStart = play;
    sceneOptions.versionUrl = online.versionUrl;
    sceneOptions.versionLink = online.versionLink;
    if (online.online()) sceneOptions.feedbackUrl = online.endpoint + "/v1/feedback";
    ShopScene scene;
    world.LoadScene([sceneOptions, &scene](engine::World& w) { scene = ShopScene::Build(w, sceneOptions); });
    engine::Ref<engine::ScrollRect> benchList;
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
    while ((frames < 0 || ran < frames) && !gStop && !world.application().quitRequested) {
        Clock::time_point frameStart = Clock::now();
        world.Step();
        if (wholeInterface && ran == 0 && scene.menu) benchList = OpenWholeInterface(world, *scene.menu);
        if (engine::ScrollRect* list = benchList.get())
            list->SetVerticalNormalizedPosition(0.5f + 0.5f * std::sin(static_cast<float>(ran) * 0.05f));
        Clock::time_point frameEnd = Clock::now();
        if (ran == 0) {
            firstFrameMs = Milliseconds(frameEnd - started);
            applyPictureFlags();
        }
        if (benchmark) frameMs.push_back(Milliseconds(frameEnd - frameStart));
        ++ran;
    }
    world.NotifyQuit();

    int status = 0;
    if (!screenshot.empty()) {
        std::string why;
        auto* render = world.GetService<engine::RenderSystem>();
        if (!render || !render->WriteScreenshotPng(screenshot, &why)) {
            engine::Log::Error("Screenshot: cannot write " + screenshot + ": " + why);
            status = 1;
        }
    }
    if (benchmark) {
        PrintFrameTimes(std::move(frameMs), firstFrameMs);
        if (auto* render = world.GetService<engine::RenderSystem>())
            if (const auto* gl = dynamic_cast<const engine::OpenGLRenderer*>(&render->renderer()))
                std::printf("3D images drawn: %llu, reused: %llu\n",
                            static_cast<unsigned long long>(gl->scenePassesDrawn()),
                            static_cast<unsigned long long>(gl->scenePassesReused()));
    }
    double seconds = std::chrono::duration<double>(Clock::now() - loopStart).count();
    GameManager* game = GameManager::Instance.get();
    engine::Log::Info("Ran " + std::to_string(ran) + " frames in " + std::to_string(seconds) + " s; money " +
                      std::to_string(game ? game->playerMoney : 0) + "; data in " +
                      config.dataDirectory.string());
    return status;
}
