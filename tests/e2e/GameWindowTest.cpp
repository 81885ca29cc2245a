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
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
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

// Runs the game binary with `args` and `env`, reading its stderr; a run past `limit` is
// killed and reported as not exited.
RunResult RunGame(const std::vector<std::string>& args, std::vector<std::string> env,
                  std::chrono::seconds limit = std::chrono::seconds(240)) {
    RunResult result;
    int err[2];
    if (::pipe(err) != 0) return result;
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

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, ESGABUS_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);
    if (spawned != 0) {
        ::close(err[0]);
        result.log = std::string("cannot start the game: ") + std::strerror(spawned);
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool killed = false;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            ::kill(pid, SIGKILL);
            killed = true;
            break;
        }
        pollfd fd{err[0], POLLIN, 0};
        const int ready = ::poll(&fd, 1, static_cast<int>(std::min<long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        const ssize_t n = ::read(err[0], buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        result.log.append(buffer, static_cast<size_t>(n));
    }
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (killed) {
        result.log += "\n<killed after " + std::to_string(limit.count()) + " s>";
        return result;
    }
    result.exited = WIFEXITED(status);
    if (result.exited) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    return result;
}

// Where this file's source tree is: leak reports that name a file under it are the game's own.
// Whether a leak report's stack names the game's binary or one of the project's source files.
// Sources are named as they were compiled, relative to the build tree ("../../engine/..."),
// so they are known by the project's top folders: a root taken from __FILE__ would be ".."
// and match the sanitizer's own "../../../../src/libsanitizer" frames in every report.
bool ReachesOurCode(const std::string& block) {
    if (block.find(ESGABUS_BINARY) != std::string::npos) return true;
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

    RunResult run = RunGame({"--play", "--frames", "120", "--data-dir", (dir.Path() / "data").string(),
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
    // from the left, beside the menu button, and 57 down from the top), none in a box below
    // its left part (further right, the order bubble of a customer walking to the left slot
    // can be there).
    const int labelText = image.WhiteIn(Hud(260), Hud(57), Hud(860), Hud(127));
    const int belowLabel = image.WhiteIn(Hud(260), Hud(187), Hud(640), Hud(257));
    EXPECT_GT(labelText, 150) << "white text pixels where the money label is";
    EXPECT_EQ(belowLabel, 0) << "no white where there is no interface";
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

}  // namespace
