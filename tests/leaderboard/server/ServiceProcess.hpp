#pragma once
// The real esgabus-leaderboard binary on loopback, for tests: started on a free port with a
// config written into a fresh folder, stopped with SIGTERM (so a test also checks the clean
// shutdown: Stop returns the exit status). Requests go through cpp-httplib's client.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace leaderboard::server::testing {

// Runs the binary with `args` to the end; its exit status and what it printed on stdout and stderr.
struct RunResult {
    int status = -1;
    std::string out;
};

inline std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline pid_t Spawn(const std::vector<std::string>& args, const std::filesystem::path& outFile) {
    std::vector<char*> argv;
    std::string binary = ESGABUS_LEADERBOARD_BINARY;
    argv.push_back(binary.data());
    std::vector<std::string> copy = args;
    for (auto& arg : copy) argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, binary.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

inline RunResult RunBinary(const std::vector<std::string>& args, const std::filesystem::path& dir) {
    const auto outFile = dir / "run.out";
    pid_t pid = Spawn(args, outFile);
    RunResult result;
    if (pid < 0) return result;
    int status = 0;
    waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadAll(outFile);
    return result;
}

class ServiceProcess {
public:
    // Starts the service with `args` (add --config, --db, --board...); Port() is 0 when it
    // did not come up, and Output() tells why.
    ServiceProcess(const std::filesystem::path& dir, std::vector<std::string> args)
        : outFile_(dir / "service.out") {
        args.push_back("--listen");
        args.push_back("127.0.0.1:0");
        pid_ = Spawn(args, outFile_);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
            const std::string out = ReadAll(outFile_);
            const auto at = out.find("listening on 127.0.0.1:");
            const auto end = out.find('\n', at);
            if (at != std::string::npos && end != std::string::npos) {
                port_ = std::stoi(out.substr(at + 23, end - at - 23));
                break;
            }
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~ServiceProcess() { Stop(); }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    int Port() const { return port_; }
    std::string Output() const { return ReadAll(outFile_); }

    // A client of this service; each has its own connection.
    std::unique_ptr<httplib::Client> Client() const {
        auto client = std::make_unique<httplib::Client>("127.0.0.1", port_);
        client->set_read_timeout(10, 0);
        client->set_write_timeout(10, 0);
        return client;
    }

    // SIGTERM, then the exit status (-1 when it did not exit by itself within 30 s).
    int Stop() {
        if (pid_ <= 0) return exitStatus_;
        kill(pid_, SIGTERM);
        int status = 0;
        for (int i = 0; i < 1500; ++i) {
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                pid_ = -1;
                return exitStatus_;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        kill(pid_, SIGKILL);
        waitpid(pid_, &status, 0);
        pid_ = -1;
        return exitStatus_;
    }

private:
    std::filesystem::path outFile_;
    pid_t pid_ = -1;
    int port_ = 0;
    int exitStatus_ = -1;
};

}  // namespace leaderboard::server::testing
