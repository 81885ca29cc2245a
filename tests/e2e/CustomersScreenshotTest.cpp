// Customers waiting in the queue with their order bubbles, as the player first sees the shop:
// the game binary runs in its real window on a private Xvfb display and writes its last frame.
// A shot taken soon after the start (the first customer still outside) shows no order swatch;
// one taken some seconds later shows the swatches of the waiting customers' bubbles, in the
// shop's interface colours, above the counter where the queue stands.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "XvfbServer.hpp"
#include "support/ScopedEnv.hpp"
#include "support/TempDirectory.hpp"

extern char** environ;

namespace {

using testing_support::ScopedEnv;

constexpr int kWidth = 1280, kHeight = 720;

// Runs the game binary with `args` (its output dropped); the exit code, or -1 when it could
// not run or had to be killed after `limit`.
int RunGame(const std::vector<std::string>& args, std::chrono::seconds limit = std::chrono::seconds(240)) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> store{ESGABUS_BINARY};
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : store) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, ESGABUS_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

bool Load(const std::filesystem::path& path, Shot& shot) {
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &shot.width, &shot.height, &channels, 4);
    if (!data) return false;
    shot.rgba.assign(data, data + static_cast<size_t>(shot.width) * static_cast<size_t>(shot.height) * 4);
    stbi_image_free(data);
    return true;
}

// The interface colours of the six layer colours (the bubbles' swatches are drawn unlit).
constexpr std::array<uint32_t, 6> kSwatchColours = {0xEF5350, 0x66BB6A, 0x42A5F5,
                                                    0xFFEE58, 0xAB47BC, 0xF48FB1};

// How many pixels of rows [0, rows) show each swatch colour (within a small tolerance).
std::array<int, 6> SwatchPixels(const Shot& shot, int rows) {
    std::array<int, 6> counts{};
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < shot.width; ++x) {
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(shot.width) + static_cast<size_t>(x)) * 4;
            for (size_t c = 0; c < kSwatchColours.size(); ++c) {
                const int r = static_cast<int>((kSwatchColours[c] >> 16) & 0xFF);
                const int g = static_cast<int>((kSwatchColours[c] >> 8) & 0xFF);
                const int b = static_cast<int>(kSwatchColours[c] & 0xFF);
                if (std::abs(shot.rgba[i] - r) <= 8 && std::abs(shot.rgba[i + 1] - g) <= 8 &&
                    std::abs(shot.rgba[i + 2] - b) <= 8)
                    ++counts[c];
            }
        }
    return counts;
}

int Total(const std::array<int, 6>& counts) {
    int n = 0;
    for (int c : counts) n += c;
    return n;
}

TEST(CustomersScreenshot, WaitingCustomersShowTheirOrderBubblesAboveTheCounter) {
    e2e::XvfbServer xvfb{kWidth, kHeight};
    ASSERT_TRUE(xvfb.ok()) << xvfb.error();
    ScopedEnv display{"DISPLAY", xvfb.displayName()};
    ScopedEnv wayland{"WAYLAND_DISPLAY", std::nullopt};
    ScopedEnv driver{"SDL_VIDEODRIVER", "x11"};
    ScopedEnv software{"LIBGL_ALWAYS_SOFTWARE", "1"};
    ScopedEnv sound{"ALSOFT_DRIVERS", "null"};
    // Mesa keeps allocations until exit by its own design; this run is about the picture.
    ScopedEnv leaks{"ASAN_OPTIONS", "detect_leaks=0"};
    testing_support::TempDirectory dir;

    // Soon after the start: the first customer is on its way in, nobody waits yet.
    const auto early = dir.Path() / "early.png";
    ASSERT_EQ(RunGame({"--play", "--frames", "20", "--seed", "7", "--data-dir", (dir.Path() / "a").string(),
                       "--screenshot", early.string()}),
              0);
    // Some seconds later (the frames are paced, and each walk in takes about six seconds).
    const auto late = dir.Path() / "late.png";
    ASSERT_EQ(RunGame({"--play", "--frames", "1500", "--seed", "7", "--data-dir", (dir.Path() / "b").string(),
                       "--screenshot", late.string()}),
              0);

    Shot before, after;
    ASSERT_TRUE(Load(early, before));
    ASSERT_TRUE(Load(late, after));
    ASSERT_EQ(after.width, kWidth);
    ASSERT_EQ(after.height, kHeight);

    // The queue stands beyond the counter, whose top edge crosses the middle of the view; the
    // bubbles float at head height, in the upper third.
    const int rows = kHeight / 3;
    const std::array<int, 6> none = SwatchPixels(before, rows);
    const std::array<int, 6> some = SwatchPixels(after, rows);
    EXPECT_EQ(Total(none), 0) << "no bubble while nobody waits";
    EXPECT_GT(Total(some), 1500) << "the waiting customers' swatches";
    int colours = 0;
    for (int c : some) colours += c > 100 ? 1 : 0;
    EXPECT_GE(colours, 2) << "orders of several colours";
    if (HasFailure()) {
        std::error_code ec;
        std::filesystem::copy_file(late,
                                   std::filesystem::temp_directory_path() / "esgabus-customers-late.png",
                                   std::filesystem::copy_options::overwrite_existing, ec);
    }
}

}  // namespace
