#pragma once
// The game binary as a child process: started with chosen arguments, its log (stderr) read
// as lines while it runs, signalled, and waited for with a time limit, so that a game that
// hangs fails its test instead of stopping the whole run. stdout is dropped.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <vector>

extern char** environ;

namespace testing_support {

class GameProcess {
public:
    using Clock = std::chrono::steady_clock;

    // Starts ESGABUS_BINARY with `args` and this process's environment plus `extraEnv`
    // ("NAME=value", which wins over the inherited entry of the same name).
    explicit GameProcess(const std::vector<std::string>& args,
                         const std::vector<std::string>& extraEnv = {}) {
        int err[2];
        if (::pipe2(err, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

        std::vector<std::string> argvStore{ESGABUS_BINARY};
        argvStore.insert(argvStore.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& arg : argvStore) argv.push_back(arg.data());
        argv.push_back(nullptr);
        std::vector<std::string> envStore(extraEnv);
        std::vector<char*> env;
        for (auto& entry : envStore) env.push_back(entry.data());
        for (char** e = environ; *e; ++e) env.push_back(*e);
        env.push_back(nullptr);

        const int spawned = posix_spawn(&pid_, ESGABUS_BINARY, &actions, nullptr, argv.data(), env.data());
        posix_spawn_file_actions_destroy(&actions);
        ::close(err[1]);
        if (spawned != 0) {
            pid_ = -1;
            ::close(err[0]);
            return;
        }
        err_ = err[0];
        ::fcntl(err_, F_SETFL, ::fcntl(err_, F_GETFL) | O_NONBLOCK);
    }

    ~GameProcess() {
        if (running()) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status_, 0);
        }
        if (err_ >= 0) ::close(err_);
    }
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    bool started() const { return pid_ > 0; }
    bool running() const { return pid_ > 0 && !ended_; }
    bool Signal(int signal) const { return running() && ::kill(pid_, signal) == 0; }

    // Waits until the process has ended; false when it still runs after `limit`.
    bool WaitForExit(std::chrono::milliseconds limit) {
        const Clock::time_point end = Clock::now() + limit;
        while (running()) {
            if (::waitpid(pid_, &status_, WNOHANG) == pid_) {
                ended_ = true;
                break;
            }
            if (Clock::now() >= end) return false;
            Pump(10);
        }
        // The pipe holds what was written before the end; a grandchild may keep it open, so
        // the drain stops at the first empty read.
        while (err_ >= 0 && Pump(0)) {
        }
        return true;
    }

    // Reads the log until a line holding `fragment` has come; false when the limit passes or
    // the process ends first.
    bool WaitForLine(const std::string& fragment, std::chrono::milliseconds limit) {
        const Clock::time_point end = Clock::now() + limit;
        while (Clock::now() < end) {
            if (AnyContains(fragment)) return true;
            if (!running() || ::waitpid(pid_, &status_, WNOHANG) == pid_) {
                ended_ = true;
                WaitForExit(limit);
                return AnyContains(fragment);
            }
            Pump(10);
        }
        return AnyContains(fragment);
    }

    // The exit status, or -1 while running or when a signal ended it.
    int exitCode() const { return ended_ && WIFEXITED(status_) ? WEXITSTATUS(status_) : -1; }
    // The signal that ended it, or 0.
    int endSignal() const { return ended_ && WIFSIGNALED(status_) ? WTERMSIG(status_) : 0; }

    // The complete lines of the log read so far.
    const std::vector<std::string>& lines() const { return lines_; }
    // Index of the first line equal to `line` at or after `from`, or -1.
    int Find(const std::string& line, int from = 0) const {
        for (size_t i = static_cast<size_t>(from); i < lines_.size(); ++i)
            if (lines_[i] == line) return static_cast<int>(i);
        return -1;
    }
    bool AnyContains(const std::string& fragment) const {
        for (const auto& line : lines_)
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::string All() const {
        std::string out;
        for (const auto& line : lines_) out += line + "\n";
        return out + partial_;
    }

private:
    // Reads what the pipe holds, waiting up to `waitMs` for something; false when nothing came.
    bool Pump(int waitMs) {
        if (err_ < 0) {
            if (waitMs > 0) ::poll(nullptr, 0, waitMs);
            return false;
        }
        pollfd fd{err_, POLLIN, 0};
        if (::poll(&fd, 1, waitMs) <= 0) return false;
        char buffer[4096];
        ssize_t n = ::read(err_, buffer, sizeof buffer);
        if (n == 0) {
            ::close(err_);
            err_ = -1;
            return false;
        }
        if (n < 0) return false;
        partial_.append(buffer, static_cast<size_t>(n));
        for (size_t cut; (cut = partial_.find('\n')) != std::string::npos;) {
            lines_.push_back(partial_.substr(0, cut));
            partial_.erase(0, cut + 1);
        }
        return true;
    }

    pid_t pid_ = -1;
    int err_ = -1;
    int status_ = 0;
    bool ended_ = false;
    std::vector<std::string> lines_;
    std::string partial_;
};

}  // namespace testing_support
