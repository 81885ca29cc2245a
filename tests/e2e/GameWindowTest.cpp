// The game binary as a player starts it: in a real window on a private Xvfb display, where
// its last frame, written as a PNG, must show the shop and the HUD's money label; and with no
// display at all, where it must stop with a reason instead of playing where nobody sees it.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "XvfbServer.hpp"
#include "support/TempDirectory.hpp"

extern char** environ;

namespace {

struct RunResult {
    bool exited = false;  // ended through exit, not by a signal or our time limit
    int exitCode = -1;
    int signal = 0;
    std::string log;  // stderr
};

// The process environment without `drop`, with `set` added.
std::vector<std::string> Environment(const std::vector<std::string>& drop,
                                     const std::vector<std::pair<std::string, std::string>>& set) {
    std::vector<std::string> out;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        const std::string_view name = entry.substr(0, entry.find('='));
        const bool dropped =
            std::any_of(drop.begin(), drop.end(), [&](const std::string& d) { return d == name; }) ||
            std::any_of(set.begin(), set.end(), [&](const auto& s) { return s.first == name; });
        if (!dropped) out.emplace_back(entry);
    }
    for (const auto& [name, value] : set) out.push_back(name + "=" + value);
    return out;
}

// A started game binary whose stderr is read as it comes.
struct GameProcess {
    pid_t pid = -1;
    int stderrFd = -1;
    std::string log;
    std::string startError;  // why it did not start, when pid is -1

    // Reads stderr until it holds `text` (true), the game closes it or `limit` passes.
    bool WaitForLog(std::string_view text, std::chrono::milliseconds limit) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (log.find(text) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(static_cast<int>(std::min<long>(left.count(), 1000))))
                return false;
        }
        return true;
    }

    // Waits up to `timeoutMs` for output; false once stderr is closed (or failed).
    bool ReadSome(int timeoutMs) {
        pollfd fd{stderrFd, POLLIN, 0};
        const int ready = ::poll(&fd, 1, timeoutMs);
        if (ready < 0) return errno == EINTR;
        if (ready == 0) return true;
        char buffer[4096];
        const ssize_t n = ::read(stderrFd, buffer, sizeof buffer);
        if (n == 0) return false;
        if (n < 0) return errno == EINTR;
        log.append(buffer, static_cast<size_t>(n));
        return true;
    }
};

// Starts the game binary with `args` and `env`, its stderr piped to the returned process.
GameProcess StartGame(const std::vector<std::string>& args, std::vector<std::string> env) {
    GameProcess game;
    int err[2];
    if (::pipe(err) != 0) {
        game.startError = std::string("no pipe: ") + std::strerror(errno);
        return game;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    posix_spawn_file_actions_addclose(&actions, err[1]);

    std::vector<std::string> argvStore{ESGABUS_BINARY};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    for (auto& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);

    const int spawned = posix_spawn(&game.pid, ESGABUS_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);
    if (spawned != 0) {
        ::close(err[0]);
        game.pid = -1;
        game.startError = std::string("cannot start the game: ") + std::strerror(spawned);
        return game;
    }
    game.stderrFd = err[0];
    return game;
}

// Reads the game's stderr to its end and waits for it (the process is then gone: its pid
// reads -1); a game still running after `limit` is killed and reported as not exited.
RunResult FinishGame(GameProcess& game, std::chrono::seconds limit = std::chrono::seconds(240)) {
    RunResult result;
    if (game.pid < 0) {
        result.log = game.startError;
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool killed = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(game.pid, SIGKILL);
            killed = true;
            break;
        }
        if (!game.ReadSome(static_cast<int>(std::min<long>(left.count(), 1000)))) break;
    }
    ::close(game.stderrFd);
    int status = 0;
    ::waitpid(game.pid, &status, 0);
    game.stderrFd = game.pid = -1;
    result.log = game.log;
    if (killed) {
        result.log += "\n<killed after " + std::to_string(limit.count()) + " s>";
        return result;
    }
    result.exited = WIFEXITED(status);
    if (result.exited) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

// Runs the game binary with `args` and `env` to its end, reading its stderr.
RunResult RunGame(const std::vector<std::string>& args, std::vector<std::string> env,
                  std::chrono::seconds limit = std::chrono::seconds(240)) {
    GameProcess game = StartGame(args, std::move(env));
    return FinishGame(game, limit);
}

// Where the source tree is: leak reports that name a file under it are the game's own. Set by
// the build as an absolute path; __FILE__ may be relative to the build tree, and "../.." would
// match every report that names a library's source.
std::string SourceRoot() { return ESGABUS_SOURCE_DIR; }

// Whether a leak report's stack names the game's binary or one of the project's source files.
// Sources are named as they were compiled, relative to the build tree ("../../engine/..."),
// so they are known by the project's top folders: a root taken from __FILE__ would be ".."
// and match the sanitizer's own "../../../../src/libsanitizer" frames in every report.
bool ReachesOurCode(const std::string& block) {
    if (block.find(ESGABUS_BINARY) != std::string::npos) return true;
    if (block.find(SourceRoot()) != std::string::npos) return true;
    for (std::string_view folder : {"engine/", "game/", "app/", "leaderboard/"})
        for (size_t at = block.find(folder); at != std::string::npos; at = block.find(folder, at + 1))
            if (at > 0 && (block[at - 1] == '/' || block[at - 1] == ' ')) return true;
    return false;
}

// The leak reports of a sanitizer build's run whose stacks reach the game's own code or
// binary. Mesa's software driver (with LLVM) and D-Bus keep a few allocations until exit by
// their own design; the driver is unloaded with the GL context before the leak check runs, so
// its frames read "<unknown module>" and no suppression can name them. Only reports that
// lead into our code count.
std::vector<std::string> OwnLeaks(const std::string& log) {
    std::vector<std::string> own;
    std::istringstream lines(log);
    std::string block;
    auto flush = [&] {
        if (!block.empty() && ReachesOurCode(block)) own.push_back(block);
        block.clear();
    };
    bool inLeak = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.find("leak of ") != std::string::npos && line.find("allocated from:") != std::string::npos) {
            flush();
            inLeak = true;
        } else if (inLeak && line.find_first_not_of(' ') != std::string::npos && line.find("    #") != 0) {
            flush();
            inLeak = false;
        }
        if (inLeak) block += line + "\n";
    }
    flush();
    return own;
}

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    struct Rgb {
        int r, g, b;
    };
    Rgb At(int x, int yFromTop) const {
        const size_t i =
            (static_cast<size_t>(yFromTop) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
    // Pixels of the box [x0, x1) x [y0, y1) (y from the top) that are white text.
    int WhiteIn(int x0, int y0, int x1, int y1) const {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgb c = At(x, y);
                if (std::min({c.r, c.g, c.b}) >= 230) ++count;
            }
        return count;
    }
};

bool LoadPng(const std::filesystem::path& path, Image& image) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &image.width, &image.height, &channels, 4);
    if (!data) return false;
    image.rgba.assign(data, data + static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    stbi_image_free(data);
    return true;
}

// The game's window is 1280 x 720 by default, the same as the display.
constexpr int kWidth = 1280, kHeight = 720;
// The HUD is laid out for 1080 lines and scaled to the window's height.
constexpr float kHudScale = kHeight / 1080.0f;

int Hud(float units) { return static_cast<int>(units * kHudScale); }

TEST(GameWindow, TheLastFrameShowsTheShopAndTheMoneyLabel) {
    e2e::XvfbServer xvfb{kWidth, kHeight};
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    testing_support::TempDirectory dir;
    const std::filesystem::path suppressions = dir.Path() / "lsan.supp";
    std::ofstream(suppressions) << "leak:_dri.so\nleak:libLLVM\nleak:libdbus-1.so\n";
    const std::filesystem::path shot = dir.Path() / "shot.png";

    // A few frames only: the first customer is still far off by the door. Later, and the more
    // so the slower the machine, one comes to the left slot, close to the camera, and its shirt
    // and order bubble fill the top left where the label is looked for.
    RunResult run = RunGame({"--play", "--frames", "6", "--data-dir", (dir.Path() / "data").string(),
                             "--screenshot", shot.string()},
                            Environment({"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                                        {{"DISPLAY", xvfb.displayName()},
                                         {"ALSOFT_DRIVERS", "null"},
                                         {"LSAN_OPTIONS", "suppressions=" + suppressions.string() +
                                                              ":print_suppressions=0:exitcode=0"}}));
    ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.log;
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(run.log.find("[ERROR]"), std::string::npos) << run.log;
    for (const std::string& leak : OwnLeaks(run.log)) ADD_FAILURE() << "the game leaks:\n" << leak;

    Image image;
    ASSERT_TRUE(LoadPng(shot, image)) << shot << "\n" << run.log;
    ASSERT_EQ(image.width, kWidth);
    ASSERT_EQ(image.height, kHeight);

    // The shop, not one flat colour: several colours each fill a large part of the frame
    // (floor, walls, ceiling, counter, the sky through the door).
    std::map<int, int> buckets;
    int samples = 0;
    for (int y = 0; y < kHeight; y += 4)
        for (int x = 0; x < kWidth; x += 4) {
            const Image::Rgb c = image.At(x, y);
            ++buckets[(c.r / 32) << 16 | (c.g / 32) << 8 | (c.b / 32)];
            ++samples;
        }
    int large = 0, largest = 0;
    for (const auto& [colour, count] : buckets) {
        if (count * 50 >= samples) ++large;  // at least 2 % of the frame
        largest = std::max(largest, count);
    }
    EXPECT_GE(large, 4) << buckets.size() << " colour buckets";
    EXPECT_LT(largest * 10, samples * 6) << "no colour covers more than 60 % of the frame";

    // The money label "Rp0": white text in its box at the top left (600 x 70 units, 260 in
    // from the left, beside the menu button, and 57 down from the top), far more of it than in
    // a box of the same size below, where only the scene is. That box is not always free of
    // white: the order bubble of a customer at the left slot floats there.
    const int labelText = image.WhiteIn(Hud(260), Hud(57), Hud(860), Hud(127));
    const int belowLabel = image.WhiteIn(Hud(260), Hud(187), Hud(860), Hud(257));
    EXPECT_GT(labelText, 150) << "white text pixels where the money label is";
    EXPECT_LT(belowLabel * 4, labelText) << "the white at the top left is the label, not the scene";
    // Text, not a white block: the label's box is mostly the scene behind the letters.
    EXPECT_LT(labelText, (Hud(860) - Hud(260)) * (Hud(127) - Hud(57)) / 4);
}

TEST(GameWindow, WithoutADisplayTheGameStopsWithAReason) {
    testing_support::TempDirectory dir;
    RunResult run =
        RunGame({"--frames", "5", "--data-dir", (dir.Path() / "data").string()},
                Environment({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}, {{"ALSOFT_DRIVERS", "null"}}),
                std::chrono::seconds(120));
    ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.log;
    EXPECT_NE(run.exitCode, 0) << run.log;
    EXPECT_NE(run.log.find("cannot open the game window"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("--headless"), std::string::npos) << "it tells how to play without a window\n"
                                                             << run.log;
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "data" / "save.json")) << "no game was started";
}

// Runs xdotool on `display` with `args`; its standard output, or nullopt when it failed.
std::optional<std::string> XdoTool(const std::string& display, const std::vector<std::string>& args) {
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::vector<std::string> argvStore{"xdotool"};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = Environment({}, {{"DISPLAY", display}});
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "xdotool", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        return std::nullopt;
    }
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return text;
}

// The X id of the window the process `pid` shows on `display`, once it is there; empty when
// none came within `limit`.
std::string WaitForWindow(const std::string& display, pid_t pid, std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (auto found = XdoTool(display, {"search", "--pid", std::to_string(pid)})) {
            const std::string id = found->substr(0, found->find('\n'));
            if (!id.empty()) return id;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

// CPU time the process `pid` has used so far, in clock ticks (user and system).
long CpuTicks(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));  // from the state, field 3
    std::vector<std::string> f{std::istream_iterator<std::string>(fields),
                               std::istream_iterator<std::string>()};
    if (f.size() < 13) return -1;
    return std::stol(f[11]) + std::stol(f[12]);  // fields 14 and 15
}

// CPU ticks the process `pid` uses over `span` of real time.
long CpuTicksOver(pid_t pid, std::chrono::milliseconds span) {
    const long before = CpuTicks(pid);
    std::this_thread::sleep_for(span);
    return CpuTicks(pid) - before;
}

// The sanitizer options the tests run with, the leak check off: these runs end the game in
// ways the leak test does not look at.
std::string AsanOptionsWithoutLeakCheck() {
    const char* given = std::getenv("ASAN_OPTIONS");
    return std::string(given && *given ? given + std::string(":") : "") + "detect_leaks=0";
}

// The game playing in a window on a private display, with a save of known money, as a player
// meets it: started, loaded, then left alone until the test acts on its window.
class PlayingGame : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(xvfb.ok()) << xvfb.error();
        ASSERT_TRUE(XdoTool(xvfb.displayName(), {"version"})) << "xdotool is not installed";
        std::filesystem::create_directories(data);
        std::ofstream(save) << kSave;
        // Dated back, so that a write at quit shows.
        std::filesystem::last_write_time(
            save, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
        savedAt = std::filesystem::last_write_time(save);
        game = StartGame({"--data-dir", data.string()},
                         Environment({"WAYLAND_DISPLAY", "SDL_VIDEODRIVER"},
                                     {{"DISPLAY", xvfb.displayName()},
                                      {"ALSOFT_DRIVERS", "null"},
                                      {"ASAN_OPTIONS", AsanOptionsWithoutLeakCheck()}}));
        ASSERT_GT(game.pid, 0) << game.startError;
        window = WaitForWindow(xvfb.displayName(), game.pid, std::chrono::seconds(60));
        // Without a window, what the game printed meanwhile says why.
        if (window.empty()) game.WaitForLog("[ERROR]", std::chrono::seconds(2));
        ASSERT_FALSE(window.empty()) << "the game showed no window\n" << game.log;
        ASSERT_TRUE(game.WaitForLog("Game Load", std::chrono::seconds(60))) << game.log;
    }
    void TearDown() override {
        if (game.pid > 0) {
            ::kill(game.pid, SIGKILL);
            FinishGame(game, std::chrono::seconds(30));
        }
    }

    bool Xdo(const std::vector<std::string>& args) { return XdoTool(xvfb.displayName(), args).has_value(); }

    static constexpr const char* kSave = "{\n    \"playerMoney\": 6003\n}";
    e2e::XvfbServer xvfb{kWidth, kHeight};
    testing_support::TempDirectory dir;
    std::filesystem::path data = dir.Path() / "data";
    std::filesystem::path save = data / "save.json";
    std::filesystem::file_time_type savedAt;
    GameProcess game;
    std::string window;
};

// Destroys the window from outside; the game must end as a quit does: exit 0, the save
// written at quit with the money it holds.
void DestroyWindowAndExpectAQuitSave(PlayingGame& test) {
    ASSERT_TRUE(test.Xdo({"windowclose", test.window}));
    RunResult run = FinishGame(test.game, std::chrono::seconds(60));
    ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.log;
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_NE(run.log.find("destroyed by another program"), std::string::npos) << run.log;
    std::ifstream in(test.save);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              PlayingGame::kSave);
    EXPECT_GT(std::filesystem::last_write_time(test.save), test.savedAt) << "the quit wrote the save";
}

TEST_F(PlayingGame, AWindowDestroyedByAnotherProgramQuitsAndSaves) { DestroyWindowAndExpectAQuitSave(*this); }

// Nothing is drawn while hidden, so no X error tells of the loss: the server's notice must.
TEST_F(PlayingGame, AHiddenWindowDestroyedByAnotherProgramQuitsAndSaves) {
    ASSERT_TRUE(Xdo({"windowunmap", window}));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    DestroyWindowAndExpectAQuitSave(*this);
}

TEST_F(PlayingGame, AHiddenWindowIdlesUntilItIsShownAgain) {
    using std::chrono::milliseconds;
    const milliseconds span(1500), settle(500);
    std::this_thread::sleep_for(settle);
    const long shown = CpuTicksOver(game.pid, span);
    ASSERT_TRUE(Xdo({"windowunmap", window}));
    std::this_thread::sleep_for(settle);
    const long hidden = CpuTicksOver(game.pid, span);
    ASSERT_TRUE(Xdo({"windowmap", window}));
    std::this_thread::sleep_for(settle);
    const long shownAgain = CpuTicksOver(game.pid, span);
    // Drawing on the software renderer takes more than a core; stepping alone at the idle
    // rate a small part of one.
    EXPECT_LT(hidden * 4, shown) << "hidden " << hidden << " ticks, shown " << shown;
    EXPECT_LT(hidden * 4, shownAgain) << "hidden " << hidden << " ticks, shown again " << shownAgain;

    ::kill(game.pid, SIGTERM);
    RunResult run = FinishGame(game, std::chrono::seconds(60));
    ASSERT_TRUE(run.exited) << "signal " << run.signal << "\n" << run.log;
    EXPECT_EQ(run.exitCode, 0) << run.log;
}

}  // namespace
