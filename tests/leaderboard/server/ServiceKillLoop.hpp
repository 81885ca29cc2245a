#pragma once
// The durability check of the leaderboard service, for any backend: the real binary is killed
// with SIGKILL again and again while client threads stream uploads at it, each upload under a
// secret of its own; every upload it answered 200 is recorded. After the last kill the service
// is started once more and every recorded upload must be on the board with its score.
//
// The service runs with its rate limits lifted (a config file of the loop's own): the clients
// all share one address and would otherwise be refused after the first 50 requests a second,
// which leaves too few answered uploads for the check to prove anything. Each client keeps
// one connection to the running process, as a game does, and opens a new one only after a
// kill.
//
// ESGABUS_DURABILITY_KILLS sets the number of kills (default 200, which runs in well under a
// minute); a larger number runs the same check longer.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "leaderboard/Identity.hpp"
#include "tests/leaderboard/TempDir.hpp"

namespace leaderboard::testing {

// One running service process, killed (SIGKILL) when destroyed.
class ServiceProcess {
public:
    // Starts `binary` with `args` plus --listen on a free loopback port, and waits until it
    // answers /v1/health. Running() is false when it never did.
    ServiceProcess(const std::string& binary, std::vector<std::string> args) : port_(FreePort()) {
        args.insert(args.begin(), binary);
        args.push_back("--listen");
        args.push_back("127.0.0.1:" + std::to_string(port_));
        pid_ = ::fork();
        if (pid_ == 0) {
            std::vector<char*> argv;
            for (auto& arg : args) argv.push_back(arg.data());
            argv.push_back(nullptr);
            // The kill loop starts hundreds of processes; their start-up lines are noise.
            if (int devNull = ::open("/dev/null", O_WRONLY); devNull >= 0) ::dup2(devNull, STDOUT_FILENO);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        httplib::Client client("127.0.0.1", port_);
        client.set_connection_timeout(std::chrono::milliseconds(100));
        for (int attempt = 0; attempt < 1000 && !running_; ++attempt) {
            if (auto answer = client.Get("/v1/health"); answer && answer->status == 200)
                running_ = true;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                break;
            }
        }
    }
    ~ServiceProcess() { Kill(); }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    bool Running() const { return running_; }
    int Port() const { return port_; }
    void Kill() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    // A port nothing listens on right now (the kernel's pick for port 0, given back at once).
    static int FreePort() {
        const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = 0;
        if (::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(probe);
        return port;
    }

private:
    int port_;
    pid_t pid_ = -1;
    bool running_ = false;
};

// 64 lowercase hex made from a run's salt, a thread and a counter: a fresh identity per upload.
inline std::string SecretFor(uint32_t salt, int thread, int counter) {
    char text[65];
    std::snprintf(text, sizeof text, "%08x%08x%016x%032x", salt, static_cast<unsigned>(thread),
                  static_cast<unsigned>(counter), 0u);
    return text;
}

struct KillLoopOptions {
    std::string binary;
    std::vector<std::string> args;  // the backend's flags and the board's
    std::string boardKey;
    int clients = 4;
};

// The service binary of this build, or empty when the build has none.
inline std::string ServiceBinary() {
#if defined(ESGABUS_LEADERBOARD_BINARY)
    return ESGABUS_LEADERBOARD_BINARY;
#else
    return {};
#endif
}

// Runs the loop and checks the outcome with gtest assertions.
inline void RunKillLoop(const KillLoopOptions& options) {
    const char* configured = std::getenv("ESGABUS_DURABILITY_KILLS");
    const int kills = configured ? std::max(1, std::atoi(configured)) : 200;
    std::mt19937 random(12345);
    const uint32_t salt = static_cast<uint32_t>(std::random_device{}());
    TempDir configDir;
    const std::string configPath = (configDir.Path() / "unlimited.toml").string();
    {
        std::ofstream config(configPath);
        config << "[limits]\nuploads_per_identity_per_minute = 0\nrequests_per_address_per_second = 0\n";
    }
    std::vector<std::string> args = options.args;
    args.insert(args.end(), {"--config", configPath});

    std::atomic<int> port{0};
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::map<std::string, int> answered;  // public id -> score, for every upload answered 200
    std::atomic<int> answeredCount{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < options.clients; ++t) {
        clients.emplace_back([&, t] {
            int counter = 0;
            int clientPort = 0;
            std::unique_ptr<httplib::Client> client;
            while (!stop) {
                const int current = port.load();
                if (current == 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                if (current != clientPort) {
                    client = std::make_unique<httplib::Client>("127.0.0.1", current);
                    client->set_keep_alive(true);
                    client->set_connection_timeout(std::chrono::milliseconds(200));
                    client->set_read_timeout(std::chrono::seconds(2));
                    clientPort = current;
                }
                const std::string secret = SecretFor(salt, t, counter++);
                const int score = counter * 10 + t;
                const nlohmann::json body{
                    {"secret", secret}, {"name", "client" + std::to_string(t)}, {"score", score}};
                auto answer = client->Post("/v1/boards/" + options.boardKey + "/entries", body.dump(),
                                          "application/json");
                if (answer && answer->status == 200) {
                    std::lock_guard lock(mutex);
                    answered[*Identity::PublicIdOf(secret)] = score;
                    ++answeredCount;
                }
            }
        });
    }
    int started = 0;
    // A start may miss its health wait now and then (on PostgreSQL the server may still be
    // dropping the killed process's sessions); such a start is tried again, within bounds.
    for (int attempt = 0; started < kills && attempt < kills * 2; ++attempt) {
        ServiceProcess service(options.binary, args);
        if (!service.Running()) continue;
        ++started;
        const int before = answeredCount.load();
        port = service.Port();
        // The kill is meant to land while uploads stream, not while the process is still
        // warming up (opening its first database connections): it comes a random moment after
        // the first upload this process answered, or after a bounded wait for one.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (answeredCount.load() == before && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(
            std::chrono::milliseconds(std::uniform_int_distribution<int>(20, 50)(random)));
        service.Kill();
    }
    stop = true;
    for (auto& client : clients) client.join();
    ASSERT_EQ(started, kills) << "the service did not start every time";
    // Without enough answered uploads the check would prove nothing.
    std::printf("kill loop: %d kills, %zu uploads answered 200\n", kills, answered.size());
    ASSERT_GE(answered.size(), static_cast<std::size_t>(kills / 4)) << "too few uploads were answered 200";

    ServiceProcess service(options.binary, args);
    ASSERT_TRUE(service.Running());
    httplib::Client client("127.0.0.1", service.Port());
    std::map<std::string, int> stored;
    for (int skip = 0;; skip += 100) {
        auto answer = client.Get("/v1/boards/" + options.boardKey + "/entries?skip=" + std::to_string(skip) +
                                 "&take=100");
        ASSERT_TRUE(answer && answer->status == 200);
        const auto entries = nlohmann::json::parse(answer->body).at("entries");
        for (const auto& entry : entries)
            stored[entry.at("userId").get<std::string>()] = entry.at("score").get<int>();
        if (entries.size() < 100) break;
    }
    int lost = 0;
    for (const auto& [userId, score] : answered) {
        auto found = stored.find(userId);
        if (found == stored.end() || found->second != score) {
            if (++lost <= 5) ADD_FAILURE() << "upload answered 200 is missing or changed: " << userId;
        }
    }
    EXPECT_EQ(lost, 0) << "of " << answered.size() << " uploads answered 200";
}

}  // namespace leaderboard::testing
