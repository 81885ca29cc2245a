#pragma once
// A private virtual X display for tests that open real windows: starts Xvfb on a free display
// number, waits until its socket is there, and stops it when the object goes. Tests running
// side by side each get their own display, so none depends on the DISPLAY it was started with.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "support/ScopedEnv.hpp"

extern char** environ;

namespace e2e {

class XvfbServer {
public:
    // A screen of width x height pixels at `depth` bits. Check ok() (and error()) before use.
    explicit XvfbServer(int width = 1280, int height = 720, int depth = 24) {
        const std::string screen =
            std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
        // Spread the first number by process id so parallel test processes rarely collide;
        // a collision only costs a retry, since Xvfb refuses a display whose lock is held.
        const int first = 200 + static_cast<int>(getpid() % 500);
        for (int n = first; n < first + 40; ++n) {
            if (Exists("/tmp/.X" + std::to_string(n) + "-lock") || Exists(SocketPath(n))) continue;
            if (Start(n, screen)) return;
            if (!error_.empty()) return;  // Xvfb could not be run at all
        }
        error_ = "no free display number for Xvfb";
    }

    ~XvfbServer() { Stop(); }
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool ok() const { return pid_ > 0; }
    const std::string& error() const { return error_; }
    // The value for DISPLAY, such as ":231".
    std::string displayName() const { return ":" + std::to_string(display_); }

private:
    static bool Exists(const std::string& path) {
        struct stat st {};
        return stat(path.c_str(), &st) == 0;
    }
    static std::string SocketPath(int n) { return "/tmp/.X11-unix/X" + std::to_string(n); }

    // True once the server listens on display `n`. False with error_ empty when that display
    // was taken meanwhile; false with error_ set when Xvfb cannot run.
    bool Start(int n, const std::string& screen) {
        std::vector<std::string> args = {"Xvfb", ":" + std::to_string(n), "-screen", "0", screen, "-nolisten",
                                         "tcp"};
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (rc != 0) {
            error_ = std::string("cannot run Xvfb (is the xvfb package installed?): ") + std::strerror(rc);
            return false;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            if (Exists(SocketPath(n))) {
                pid_ = pid;
                display_ = n;
                return true;
            }
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) return false;  // it gave up: display taken
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        error_ = "Xvfb did not open display :" + std::to_string(n) + " within 15 seconds";
        return false;
    }

    void Stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int status = 0;
        while (waitpid(pid_, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > deadline) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        pid_ = -1;
    }

    pid_t pid_ = -1;
    int display_ = -1;
    std::string error_;
};

// A private display of `width` x `height` made the one SDL opens its windows on, with Mesa's
// software OpenGL, for the life of the object: what every windowed test sets up first.
struct XvfbDisplay {
    XvfbDisplay(int width, int height) : xvfb(width, height), display("DISPLAY", xvfb.displayName()) {}

    XvfbServer xvfb;
    testing_support::ScopedEnv display;
    testing_support::ScopedEnv wayland{"WAYLAND_DISPLAY", std::nullopt};
    testing_support::ScopedEnv driver{"SDL_VIDEODRIVER", "x11"};
    testing_support::ScopedEnv software{"LIBGL_ALWAYS_SOFTWARE", "1"};
};

}  // namespace e2e
