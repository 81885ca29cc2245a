// esgabus-leaderboard: the shared leaderboard service (protocol version 1 over HTTP), and its
// admin commands, which work on the same storage without going through HTTP.
#include <pthread.h>
#include <signal.h>
#include <CLI/CLI.hpp>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.hpp"
#include "leaderboard/Validation.hpp"
#include "leaderboard/server/HttpServer.hpp"
#include "leaderboard/server/LeaderboardService.hpp"
#include "leaderboard/server/ServiceConfig.hpp"
#include "leaderboard/server/StoreFactory.hpp"

namespace {

using namespace leaderboard::server;
using nlohmann::json;

// Turns the options and the TOML file into one ServiceConfig, opens the storage it names, then
// either serves HTTP until told to stop or runs a single admin command and exits. main blocks the
// ending signals before it starts a thread, so that in Serve a helper thread can wait for them and
// call Stop while the main thread sits in server.Serve(). Both paths work through the same
// ScoreStore and honour the same clock override. Failures after option parsing end through Fail,
// with one line on stderr and exit status 1, which leaves stdout to results.
int Fail(const std::string& message) {
    std::fprintf(stderr, "esgabus-leaderboard: %s\n", message.c_str());
    return 1;
}

// Wall-clock milliseconds since the Unix epoch, the same unit that --fake-now-ms takes and that
// entries carry as dateMs.
int64_t RealNowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// Each character carries 4 random bits, 256 in all, so two ids practically never meet. The result
// has the form that IsValidBoardKey demands of a user id in the put command.
std::string RandomUserId() {
    std::random_device device;
    std::string id;
    const char* digits = "0123456789abcdef";
    for (int i = 0; i < 64; ++i) id.push_back(digits[device() % 16]);
    return id;
}

// Indent -1 keeps a record on one line, and line breaks inside a text come out escaped, so one
// line is one record. With the replace handler a malformed UTF-8 byte becomes U+FFFD; the default
// handler would throw in the middle of a listing.
std::string JsonLine(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// Serves until SIGTERM or SIGINT; both finish the requests in flight before the process ends.
int Serve(const ServiceConfig& config, ScoreStore& store, std::optional<int64_t> fakeNowMs) {
    LeaderboardService::Clock clock = RealNowMs;
    // A fake time stands still: each call gives the same instant, however long the service runs.
    if (fakeNowMs) clock = [now = *fakeNowMs] { return now; };
    LeaderboardService service(config, store, clock);
    HttpServer server(service, config.limits);
    // The result is the port really taken, which differs from the configured one when that is 0; a
    // negative number means failure.
    const int port = server.Bind(config.listenHost, config.listenPort);
    if (port < 0) {
        return Fail("cannot listen on " + config.listenHost + ":" + std::to_string(config.listenPort));
    }
    std::atomic<bool> done{false};
    // Waiting in a thread of its own, not in a signal handler, lets this code log and call Stop,
    // neither of which a handler could do freely. It holds done and server by reference, so it
    // must be joined before Serve returns.
    std::thread signals([&] {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTERM);
        sigaddset(&set, SIGINT);
        const timespec tick{0, 200'000'000};
        while (!done) {
            // The wait gives up after 200 ms and returns -1, so the loop sees done soon after the
            // server has ended by itself. With an endless wait the join below would hang in that
            // case.
            if (sigtimedwait(&set, nullptr, &tick) > 0) {
                engine::Log::Info("Service: stopping; finishing requests in flight");
                server.Stop();
                return;
            }
        }
    });
    // Names the real port, so that a caller who asked for port 0 can learn it. The flush matters
    // when stdout is a pipe, where the line would otherwise stay in the buffer while the server
    // runs.
    std::printf("listening on %s:%d\n", config.listenHost.c_str(), port);
    std::fflush(stdout);
    const bool served = server.Serve();
    // Set before the join, or a helper that never got a signal would loop forever.
    done = true;
    signals.join();
    if (!served) return Fail("the server stopped with an error");
    engine::Log::Info("Service: stopped");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Every thread started from here on leaves SIGTERM and SIGINT to the one that waits for them.
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGINT);
    // New threads inherit this mask, so it has to be set before the first one starts. A signal
    // that comes during start-up stays pending until the helper thread in Serve picks it up.
    pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
    // Writing to a connection that the client has closed then fails with EPIPE instead of ending
    // the process.
    signal(SIGPIPE, SIG_IGN);

    CLI::App cli{"esgabus-leaderboard - the es gabus leaderboard service (protocol v1, JSON over HTTP)"};
    cli.set_version_flag("--version", ESGABUS_VERSION);
    std::string configFile;
    std::string listen;
    std::string db;
    std::string postgres;
    std::vector<std::string> boards;
    // Optional, because 0 is a time like another. It drives the service's clock and also dates an
    // entry made by the put command.
    std::optional<int64_t> fakeNowMs;
    cli.add_option("--config", configFile,
                   "TOML file: listen, db, boards and their mirrors, time zone, limits, rewards");
    cli.add_option("--listen", listen,
                   "Address to serve on, HOST:PORT (default 127.0.0.1:8080; port 0: any)");
    cli.add_option("--db", db, "SQLite database file (default leaderboard.db)");
    cli.add_option("--postgres", postgres, "PostgreSQL connection string (libpq); used instead of --db");
    cli.add_option("--board", boards, "Public key of a board to serve, without mirrors (repeatable)");
    // Tests move the service's clock across weeks; not for production.
    cli.add_option("--fake-now-ms", fakeNowMs, "")->group("");

    auto* admin =
        cli.add_subcommand("admin", "Work on the storage directly (no HTTP)")->require_subcommand(1);
    // Lets options of the main command, such as --db or --config, stand after the admin words too.
    // The subcommands below take this setting over when they are added, so it comes before them.
    admin->fallthrough();
    // Several subcommands bind the same variables, which works because exactly one of them is
    // parsed in a run.
    std::string board;
    std::string name;
    int64_t score = 0;
    std::string extra;
    std::string userId;
    int skip = 0;
    int take = 100;
    auto* put =
        admin->add_subcommand("put", "Put an entry with an extra text on a board, replacing the identity's");
    put->add_option("--board", board, "Board key")->required();
    put->add_option("--name", name, "User name")->required();
    put->add_option("--score", score, "Score")->required();
    put->add_option("--extra", extra, "Extra text (a weekly board's entries carry their week number)");
    put->add_option("--user-id", userId,
                    "Public id of the entry (64 lowercase hex; default: a new random one)");
    auto* list =
        admin->add_subcommand("list", "List a board's entries in rank order, one JSON object per line");
    list->add_option("--board", board, "Board key")->required();
    list->add_option("--skip", skip, "Entries to pass over")->check(CLI::NonNegativeNumber);
    list->add_option("--take", take, "Entries to list at most")->check(CLI::PositiveNumber);
    auto* del = admin->add_subcommand("delete", "Delete one identity's entry from a board");
    del->add_option("--board", board, "Board key")->required();
    del->add_option("--user-id", userId, "Public id of the entry")->required();
    auto* feedback =
        admin->add_subcommand("feedback", "List the feedback, oldest first, one JSON object per line");
    CLI11_PARSE(cli, argc, argv);

    // Later sources win: the built-in defaults, then the file, then the command line.
    ServiceConfig config;
    if (!configFile.empty()) {
        std::ifstream in(configFile, std::ios::binary);
        if (!in) return Fail("cannot read config file " + configFile);
        std::stringstream text;
        text << in.rdbuf();
        if (auto problem = ParseConfig(text.str(), configFile, config)) return Fail(*problem);
    }
    if (!listen.empty()) {
        if (auto problem = ParseListen(listen, config)) return Fail(*problem);
    }
    if (!db.empty()) config.db = db;
    if (!postgres.empty()) config.postgres = postgres;
    // Boards from the command line join those of the file; they do not replace them.
    for (const std::string& key : boards) config.boards.push_back(BoardConfig{key, {}, {}, {}});

    std::string error;
    const bool adminCommand = admin->parsed();
    // Admin commands skip this check, so they need no complete service configuration, only the
    // storage settings.
    if (!adminCommand) {
        if (auto problem = CheckConfig(config)) return Fail(*problem);
        // The weeks are counted in the configured zone; the process's own TZ does not count.
        setenv("TZ", config.timeZone.c_str(), 1);
        // Makes the C library read the new TZ now, since localtime_r need not do so itself.
        // Changing the environment is not thread-safe, so both calls come before the service
        // starts its threads.
        tzset();
    }
    auto store = OpenStore(StoreOptions{config.db, config.postgres}, error);
    if (!store) return Fail("cannot open the storage: " + error);

    if (!adminCommand) return Serve(config, *store, fakeNowMs);

    // The feedback command has no --board, so its key is empty here and must not be refused.
    if (!leaderboard::IsValidBoardKey(board) && !feedback->parsed()) {
        return Fail("board key is not 64 lowercase hex: " + board);
    }
    if (put->parsed()) {
        if (auto problem = leaderboard::UserNameProblem(name)) return Fail(*problem);
        if (auto problem = leaderboard::ExtraProblem(extra)) return Fail(*problem);
        // Has to come before the cast to 32 bits below, which would silently turn 5,000,000,000
        // into 705,032,704.
        if (!leaderboard::IsValidScore(score)) return Fail("score is out of range");
        if (userId.empty()) userId = RandomUserId();
        if (!leaderboard::IsValidBoardKey(userId)) return Fail("user id is not 64 lowercase hex");
        ScoreEntry entry{.userName = name,
                         .score = static_cast<int32_t>(score),
                         .dateMs = fakeNowMs.value_or(RealNowMs()),
                         .extra = extra,
                         .rank = 0,
                         .userId = userId};
        auto result = store->PutEntry(board, entry);
        if (!result.ok()) return Fail("cannot put the entry: " + result.error);
        // The id is the only output, so a script can capture a newly made one and pass it to the
        // delete command.
        std::printf("%s\n", userId.c_str());
        return 0;
    }
    if (list->parsed()) {
        auto result =
            store->Fetch(FetchQuery{.boardKey = board, .skip = skip, .take = take, .userName = std::nullopt});
        if (!result.ok()) return Fail("cannot list the board: " + result.error);
        for (const ScoreEntry& e : *result.value) {
            std::printf("%s\n", JsonLine({{"rank", e.rank},
                                          {"name", e.userName},
                                          {"score", e.score},
                                          {"date", e.dateMs},
                                          {"extra", e.extra},
                                          {"userId", e.userId}})
                                    .c_str());
        }
        return 0;
    }
    if (del->parsed()) {
        auto result = store->DeleteEntry(board, userId);
        if (!result.ok()) return Fail("cannot delete the entry: " + result.error);
        // Success with a false value means that nothing was there to delete; that too ends with
        // status 1.
        if (!*result.value) return Fail("no entry of " + userId + " on that board");
        return 0;
    }
    // Only feedback is left here: the parser demands one of the four subcommands, and the other
    // three have returned.
    auto result = store->ListFeedback();
    if (!result.ok()) return Fail("cannot list the feedback: " + result.error);
    for (const FeedbackRecord& f : *result.value) {
        std::printf(
            "%s\n",
            JsonLine({{"id", f.id}, {"date", f.dateMs}, {"name", f.name}, {"feedback", f.feedback}}).c_str());
    }
    return 0;
}
