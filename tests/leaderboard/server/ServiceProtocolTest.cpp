// The service as a client meets it: the real binary on loopback, spoken to over HTTP.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "leaderboard/Identity.hpp"
#include "tests/leaderboard/TempDir.hpp"
#include "tests/leaderboard/server/ServiceProcess.hpp"

namespace leaderboard::server::testing {
namespace {

using namespace std::chrono;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Uploads go to kMain; WriteConfig makes the other three its mirrors, which the service fills by
// itself and a client may not upload to. Every key must be 64 lowercase hex digits.
const std::string kMain(64, 'a');
const std::string kAllTime(64, 'b');
const std::string kEven(64, 'c');
const std::string kOdd(64, 'd');

// One repeated digit makes a whole identity, so the same character means the same player
// throughout a test. `c` has to be a lowercase hex digit for the service to accept it.
std::string Secret(char c) { return std::string(64, c); }
std::string PublicId(const std::string& secret) { return Identity::PublicIdOf(secret).value(); }

// The JSON library escapes quotes and control characters in `name`, but its dump() throws on text
// that is not UTF-8; bodies with such bytes have to be written out by hand.
std::string UploadBody(const std::string& secret, const std::string& name, long long score) {
    return json{{"secret", secret}, {"name", name}, {"score", score}}.dump();
}

// A config with the four boards mirrored as the game reads them, and `limits` lines.
std::filesystem::path WriteConfig(const std::filesystem::path& dir, const std::string& limits = "") {
    const auto path = dir / "service.toml";
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before a process opens it. `limits` must stay between [limits] and [rewards], because a TOML
    // key belongs to the last header above it. The high default address limit keeps ordinary tests
    // from being refused; it is left out when `limits` sets that key, since TOML forbids a key
    // given twice.
    std::ofstream(path) << "db = \"" << (dir / "service.db").string() << "\"\n"
                        << "[[boards]]\nkey = \"" << kMain << "\"\nall_time = \"" << kAllTime
                        << "\"\nweekly_even = \"" << kEven << "\"\nweekly_odd = \"" << kOdd << "\"\n"
                        << "[limits]\n"
                        << (limits.find("requests_per_address_per_second") == std::string::npos
                                ? "requests_per_address_per_second = 100000\n"
                                : "")
                        << limits << "[rewards]\nplaces = [[{ name = \"Koin\", amount = 500 }, "
                        << "{ name = \"Topi\", amount = 1 }], [{ name = \"Koin\", amount = 250 }]]\n";
    return path;
}

// Milliseconds since the Unix epoch for a time in UTC, as --fake-now-ms takes it: 29 December 2024
// with 5 hours gives 1735448400000.
int64_t Ms(sys_days day, hours h = hours{0}, minutes m = minutes{0}) {
    return duration_cast<milliseconds>((day + h + m).time_since_epoch()).count();
}

struct Answer {
    int status = 0;
    json body;
};

// A request that got no reply at all becomes status -1, which no HTTP answer has. Parsing with
// exceptions off turns a body that is not JSON into a discarded value, so a test fails on its own
// expectation and not on a parse error.
Answer Read(const httplib::Result& result) {
    if (!result) return Answer{-1, json()};
    return Answer{result->status, json::parse(result->body, nullptr, false)};
}

// Client() makes a new client for each call, so every request sent through Post, Get, Upload or
// Rows has a connection of its own. Tests about what happens on one connection use SendRaw
// instead.
Answer Post(const ServiceProcess& service, const std::string& path, const std::string& body) {
    return Read(service.Client()->Post(path.c_str(), body, "application/json"));
}

Answer Get(const ServiceProcess& service, const std::string& path) {
    return Read(service.Client()->Get(path.c_str()));
}

// An accepted upload answers with the rank the entry has right after it, as {"rank": 1}.
Answer Upload(const ServiceProcess& service, const std::string& board, const std::string& secret,
              const std::string& name, long long score) {
    return Post(service, "/v1/boards/" + board + "/entries", UploadBody(secret, name, score));
}

// "name:score:extra@rank" per entry of `board` (the first 100).
std::vector<std::string> Rows(const ServiceProcess& service, const std::string& board) {
    Answer answer = Get(service, "/v1/boards/" + board + "/entries?skip=0&take=100");
    EXPECT_EQ(answer.status, 200);
    std::vector<std::string> rows;
    // `extra` is empty on the main and all-time boards and holds the week number on the weekly
    // ones: "ana:500:@2" is a main board row, "ana:500:52@1" a row of week 52.
    for (const auto& e : answer.body["entries"]) {
        rows.push_back(e["name"].get<std::string>() + ":" + std::to_string(e["score"].get<int>()) + ":" +
                       e["extra"].get<std::string>() + "@" + std::to_string(e["rank"].get<int>()));
    }
    return rows;
}

// What the service sends back on one raw connection to `port` for `bytes`: read until it
// closes the connection (`closed`) or `quiet` passes without a byte.
struct RawExchange {
    std::string received;
    // False means the service was still holding the connection open when the quiet time ran out.
    bool closed = false;
};

// Writes the bytes as they are, so a test can send half a request, several at once or no HTTP at
// all, which an HTTP client would not do. When the service keeps the connection open, the call
// lasts at least `quiet`.
RawExchange SendRaw(int port, const std::string& bytes, milliseconds quiet = milliseconds(1500)) {
    RawExchange exchange;
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(sock, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
        ADD_FAILURE() << "cannot connect to port " << port;
        ::close(sock);
        return exchange;
    }
    for (size_t sent = 0; sent < bytes.size();) {
        // Without MSG_NOSIGNAL, sending on a connection the service has already closed would raise
        // SIGPIPE and end the whole test process.
        const ssize_t n = ::send(sock, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) break;  // the service may close before taking all of it
        sent += static_cast<size_t>(n);
    }
    char buffer[65536];
    for (;;) {
        pollfd fd{.fd = sock, .events = POLLIN, .revents = 0};
        // The wait starts anew after each chunk received, so `quiet` bounds the silence between
        // bytes and not the whole exchange.
        if (::poll(&fd, 1, static_cast<int>(quiet.count())) <= 0) break;
        const ssize_t n = ::recv(sock, buffer, sizeof(buffer), 0);
        // Zero is an orderly close. A negative result, such as a reset because the service closed
        // with bytes still unread, counts as closed too.
        if (n <= 0) {
            exchange.closed = true;
            break;
        }
        exchange.received.append(buffer, static_cast<size_t>(n));
    }
    ::close(sock);
    return exchange;
}

// The status codes of the replies in `received`, in order.
std::vector<int> Statuses(const std::string& received) {
    std::vector<int> statuses;
    // "HTTP/1.1 " is 9 characters long, so the code is the three characters from at + 9: "HTTP/1.1
    // 404 Not Found" gives 404. The whole text is searched, which finds the replies to pipelined
    // requests without parsing their lengths.
    for (size_t at = received.find("HTTP/1.1 "); at != std::string::npos;
         at = received.find("HTTP/1.1 ", at + 1)) {
        statuses.push_back(std::stoi(received.substr(at + 9, 3)));
    }
    return statuses;
}

// HTTP/1.1 keeps a connection open unless a header says otherwise, so requests made here can be
// joined into one write.
std::string RawGet(const std::string& path) { return "GET " + path + " HTTP/1.1\r\nHost: t\r\n\r\n"; }

// `declaredLength` goes into Content-Length unchecked. It must equal the body's size for bytes
// appended after the body to count as the next request.
std::string RawPost(const std::string& path, const std::string& body, size_t declaredLength) {
    return "POST " + path + " HTTP/1.1\r\nHost: t\r\nContent-Type: application/json\r\nContent-Length: " +
           std::to_string(declaredLength) + "\r\n\r\n" + body;
}

// Runs one service process per test over a directory of its own. A test calls Start itself because
// the limits and flags differ, and TearDown requires a clean exit with status 0. Stopping earlier
// in the test is fine: a second Stop returns the status kept from the first.
class ServiceProtocolTest : public ::testing::Test {
protected:
    void Start(const std::string& limits = "", std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--config", WriteConfig(dir.Path(), limits).string()};
        args.insert(args.end(), extra.begin(), extra.end());
        // The new process starts before the old ServiceProcess is destroyed by the assignment, so
        // a test that starts again must stop the first service beforehand, or both would run on
        // the same database and output file. The directory stays, and with it the data.
        service = std::make_unique<ServiceProcess>(dir.Path(), args);
        ASSERT_NE(service->Port(), 0) << service->Output();
    }
    void TearDown() override {
        if (service) {
            EXPECT_EQ(service->Stop(), 0) << service->Output();
        }
    }

    // Declared before `service` so that it is destroyed after it: the process is stopped while its
    // database and output file still have their directory.
    leaderboard::testing::TempDir dir;
    std::unique_ptr<ServiceProcess> service;
};

TEST_F(ServiceProtocolTest, UploadsAreRankedWithOneEntryPerIdentityAndALowerScoreReplaces) {
    Start();
    // Each rank is the one at that moment: 500 is first alone, 700 then takes first place, 600
    // enters between them as 2, and budi's later 100 falls behind both to 3.
    EXPECT_EQ(Upload(*service, kMain, Secret('1'), "ana", 500).body, json({{"rank", 1}}));
    EXPECT_EQ(Upload(*service, kMain, Secret('2'), "budi", 700).body, json({{"rank", 1}}));
    EXPECT_EQ(Upload(*service, kMain, Secret('3'), "citra", 600).body, json({{"rank", 2}}));
    // The newest upload of an identity is its entry on the main board, even a lower score.
    EXPECT_EQ(Upload(*service, kMain, Secret('2'), "budi baru", 100).body, json({{"rank", 3}}));
    EXPECT_THAT(Rows(*service, kMain), ElementsAre("citra:600:@1", "ana:500:@2", "budi baru:100:@3"));
    // The all-time board keeps the best.
    EXPECT_THAT(Rows(*service, kAllTime), ElementsAre("budi:700:@1", "citra:600:@2", "ana:500:@3"));

    Answer fetched = Get(*service, "/v1/boards/" + kMain + "/entries?skip=0&take=1");
    ASSERT_EQ(fetched.status, 200);
    const json& top = fetched.body["entries"][0];
    EXPECT_EQ(top["userId"], PublicId(Secret('3')));
    const int64_t now = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    // The date is the service's own clock in milliseconds. The minute of tolerance is far above
    // any delay of the test, yet would catch a date in seconds.
    EXPECT_NEAR(static_cast<double>(top["date"].get<int64_t>()), static_cast<double>(now), 60'000.0);
    EXPECT_EQ(fetched.body["entries"].size(), 1u);
}

TEST_F(ServiceProtocolTest, TakeIsClampedAndTheNameFilterKeepsBoardRanks) {
    Start();
    // Scores fall by one per upload, so entry i has rank i + 1. The name "sama" goes to i = 0, 50
    // and 100, hence ranks 1, 51 and 101. With 102 entries there are two more than the largest
    // page holds.
    for (int i = 0; i < 102; ++i) {
        char secret[65];
        // Pads the number to 64 hex digits, a valid secret and a different identity for each
        // entry; the 65th byte is for the terminating zero.
        std::snprintf(secret, sizeof secret, "%064x", i + 1);
        ASSERT_EQ(
            Upload(*service, kMain, secret, i % 50 == 0 ? "sama" : "p" + std::to_string(i), 1000 - i).status,
            200);
    }
    struct Case {
        std::string query;
        size_t count;
        int firstRank;
    };
    // `take` is brought into 1 to 100 and defaults to 20, and a negative `skip` counts as 0. With
    // a name, `skip` counts matching entries only: skipping one "sama" leads to rank 51, not to
    // rank 2.
    const std::vector<Case> cases = {
        {"skip=0&take=1000", 100, 1}, {"skip=0&take=0", 1, 1},
        {"skip=0&take=-7", 1, 1},     {"skip=100&take=100", 2, 101},
        {"skip=-3&take=2", 2, 1},     {"", 20, 1},
        {"take=5&name=sama", 3, 1},   {"skip=1&take=5&name=sama", 2, 51},
        {"take=5&name=nobody", 0, 0},
    };
    for (const auto& c : cases) {
        Answer answer = Get(*service, "/v1/boards/" + kMain + "/entries?" + c.query);
        ASSERT_EQ(answer.status, 200) << c.query;
        ASSERT_EQ(answer.body["entries"].size(), c.count) << c.query;
        // An empty page has no first entry to compare, so the 0 in that case's firstRank is never
        // used.
        if (c.count > 0) {
            EXPECT_EQ(answer.body["entries"][0]["rank"], c.firstRank) << c.query;
        }
    }
    Answer named = Get(*service, "/v1/boards/" + kMain + "/entries?take=5&name=sama");
    std::vector<int> ranks;
    for (const auto& e : named.body["entries"]) ranks.push_back(e["rank"]);
    EXPECT_THAT(ranks, ElementsAre(1, 51, 101));
}

TEST_F(ServiceProtocolTest, BadRequestsAreRefusedWithTheirStatusAndNothingIsStoredWrongly) {
    Start();
    const std::string victim = Secret('7');
    // This entry must still stand with its 900 after all the refused requests below.
    ASSERT_EQ(Upload(*service, kMain, victim, "korban", 900).status, 200);
    const std::string entries = "/v1/boards/" + kMain + "/entries";
    // Name and score are taken as JSON values so that a case can give them the wrong type, which
    // the typed parameters of UploadBody rule out.
    auto body = [](const std::string& secret, const json& name, const json& score) {
        return json{{"secret", secret}, {"name", name}, {"score", score}}.dump();
    };
    const std::string good = Secret('5');
    struct Case {
        std::string what;
        std::string path;
        std::string body;
        int status;
    };
    const std::vector<Case> cases = {
        {"malformed JSON", entries, R"({"secret": ")", 400},
        {"not an object", entries, "[1, 2]", 400},
        {"empty body", entries, "", 400},
        {"2 MiB body", entries, std::string(2 << 20, ' '), 413},
        {"unknown board", "/v1/boards/" + std::string(64, 'e') + "/entries", body(good, "x", 1), 404},
        {"board key not hex", "/v1/boards/not-a-board/entries", body(good, "x", 1), 404},
        {"mirror board", "/v1/boards/" + kAllTime + "/entries", body(good, "x", 1), 403},
        {"secret is a number", entries, json{{"secret", 5}, {"name", "x"}, {"score", 1}}.dump(), 400},
        {"name is a number", entries, body(good, 12, 1), 400},
        {"score is text", entries, body(good, "x", "12"), 400},
        {"score has a fraction", entries, body(good, "x", 1.5), 400},
        {"score is a bool", entries, body(good, "x", true), 400},
        {"score missing", entries, json{{"secret", good}, {"name", "x"}}.dump(), 400},
        {"score above int32", entries, body(good, "x", 2147483648LL), 400},
        {"score below int32", entries, body(good, "x", -2147483649LL), 400},
        {"score huge", entries, R"({"secret":")" + good + R"(","name":"x","score":1e300})", 400},
        {"name empty", entries, body(good, "", 1), 400},
        {"name too long", entries, body(good, std::string(65, 'n'), 1), 400},
        {"name with a control character", entries, body(good, "a\x01z", 1), 400},
        {"name with a newline", entries, body(good, "a\nz", 1), 400},
        {"name with DEL", entries, body(good, "a\x7fz", 1), 400},
        {"name not UTF-8", entries, R"({"secret":")" + good + "\",\"name\":\"a\xff\xfe\",\"score\":1}", 400},
        {"name a lone surrogate", entries, R"({"secret":")" + good + R"(","name":"\ud800","score":1})", 400},
        {"secret too short", entries, body(Secret('5').substr(1), "x", 1), 400},
        {"secret upper case", entries, body(std::string(64, 'A'), "x", 1), 400},
        {"secret not hex", entries, body(std::string(64, 'g'), "x", 1), 400},
        {"unknown path", "/v1/nothing", "{}", 404},
        {"feedback without text", "/v1/feedback", R"({"name":"ana"})", 400},
        {"feedback not UTF-8", "/v1/feedback", "{\"name\":\"ana\",\"feedback\":\"\xc3\"}", 400},
    };
    for (const auto& c : cases) {
        Answer answer = Post(*service, c.path, c.body);
        EXPECT_EQ(answer.status, c.status) << c.what;
        // Every refusal, whatever its status, carries a JSON object with a text under "error".
        // is_object() has to come first: looking up a key in a value that is not an object would
        // throw.
        EXPECT_TRUE(answer.body.is_object() && answer.body["error"].is_string())
            << c.what << ": " << answer.body;
    }
    // 99999999999 is a whole number but does not fit in 32 bits. The name filter follows rules of
    // the upload's name after percent-decoding: %01 is a control character and %ff is not UTF-8.
    const std::vector<std::pair<std::string, int>> fetches = {
        {entries + "?take=abc", 400},         {entries + "?skip=1.5", 400},
        {entries + "?skip=99999999999", 400}, {entries + "?name=a%01b", 400},
        {entries + "?name=%ff", 400},         {"/v1/boards/" + std::string(64, 'e') + "/entries", 404},
    };
    for (const auto& [path, status] : fetches) {
        Answer answer = Get(*service, path);
        EXPECT_EQ(answer.status, status) << path;
        EXPECT_TRUE(answer.body.is_object() && answer.body["error"].is_string()) << path;
    }
    // Names are data: quotes and SQL pass through as text.
    const std::string sqlName = "x'); DROP TABLE service_entries;--\"";
    EXPECT_EQ(Upload(*service, kMain, good, sqlName, 10).status, 200);
    EXPECT_THAT(Rows(*service, kMain), ElementsAre("korban:900:@1", sqlName + ":10:@2"));
    EXPECT_EQ(Get(*service, "/v1/health").body, json({{"ok", true}}));
}

TEST_F(ServiceProtocolTest, AnotherInstallationsPublicIdIsNotItsSecret) {
    Start();
    const std::string victim = Secret('7');
    ASSERT_EQ(Upload(*service, kMain, victim, "korban", 900).status, 200);
    // The public id is 64 lowercase hex too, so it passes as a secret; it must hash to some
    // other identity.
    ASSERT_EQ(Upload(*service, kMain, PublicId(victim), "penipu", 5).status, 200);
    Answer answer = Get(*service, "/v1/boards/" + kMain + "/entries?take=10");
    // If the public id gave access to the victim's identity, the upload of 5 would have replaced
    // the 900 and left a single entry.
    ASSERT_EQ(answer.body["entries"].size(), 2u);
    EXPECT_EQ(answer.body["entries"][0]["name"], "korban");
    EXPECT_EQ(answer.body["entries"][0]["score"], 900);
    EXPECT_EQ(answer.body["entries"][0]["userId"], PublicId(victim));
    EXPECT_NE(answer.body["entries"][1]["userId"], PublicId(victim));
}

TEST_F(ServiceProtocolTest, ABurstOverTheRateLimitsIsAnswered429AndTheServiceGoesOn) {
    Start("uploads_per_identity_per_minute = 3\n");
    // The accepted uploads have scores 0, 1 and 2. The refused 99 must not be stored, which is why
    // the board shows ana with 2 further down.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Upload(*service, kMain, Secret('1'), "ana", i).status, 200);
    Answer over = Upload(*service, kMain, Secret('1'), "ana", 99);
    EXPECT_EQ(over.status, 429);
    EXPECT_TRUE(over.body["error"].is_string());
    // The limit counts per identity, so another player on the same address is still served.
    EXPECT_EQ(Upload(*service, kMain, Secret('2'), "budi", 1).status, 200);
    EXPECT_THAT(Rows(*service, kMain), ElementsAre("ana:2:@1", "budi:1:@2"));
    // The next service writes to the same output file, so this one has to be gone first.
    service->Stop();

    // Per address: a burst of 40 requests in well under a second against a limit of 10.
    std::vector<std::string> args = {"--db",     (dir.Path() / "limit.db").string(),  "--board", kMain,
                                     "--config", (dir.Path() / "limit.toml").string()};
    // This service is set up without WriteConfig, its board and database coming from flags, so the
    // file needs nothing but the limit. The stream is closed at the end of the statement, before
    // the process starts.
    std::ofstream(dir.Path() / "limit.toml") << "[limits]\nrequests_per_address_per_second = 10\n";
    service = std::make_unique<ServiceProcess>(dir.Path(), args);
    // ServiceProcess learns the port from the printed output and not by a request, so starting up
    // uses none of the ten allowed requests.
    ASSERT_NE(service->Port(), 0) << service->Output();
    auto client = service->Client();
    int ok = 0;
    int limited = 0;
    for (int i = 0; i < 40; ++i) {
        auto result = client->Get("/v1/health");
        ASSERT_TRUE(result);
        if (result->status == 200) ++ok;
        if (result->status == 429) {
            ++limited;
            EXPECT_THAT(result->body, HasSubstr("\"error\""));
        }
    }
    // About 10 requests should pass and 30 be refused. The bounds are looser because a slow
    // machine may stretch the burst and let a few more through.
    EXPECT_GE(limited, 20);
    EXPECT_LE(ok, 20);
    // A little over the second that the limit is counted in, after which the address is served
    // again.
    std::this_thread::sleep_for(milliseconds(1100));
    EXPECT_EQ(Get(*service, "/v1/health").status, 200);
}

TEST_F(ServiceProtocolTest, AConnectionServesPipelinedRequestsAndEndsAfterOneNotReadToItsEnd) {
    // With 4096 bytes as the limit, a body padded with 5000 spaces is certain to be over it.
    Start("max_body_bytes = 4096\n");
    // Requests the client did not send as such: served, they would show as a 200 too many.
    const std::string hidden = RawGet("/v1/health") + RawGet("/v1/rewards");
    struct Case {
        std::string what;
        std::string bytes;
        std::vector<int> statuses;
        bool closed;
    };
    // A connection may go on only when the service has taken the whole request off it. The
    // oversized body is read and dropped, so the GET after it gets its 200. The GET with a body
    // and the unparsable line leave bytes behind, so the connection ends after one reply; reading
    // on would serve the hidden requests and add 200s to the list.
    const std::vector<Case> cases = {
        {"three requests in one write",
         RawGet("/v1/health") + RawGet("/v1/rewards") + RawGet("/v1/nothing"),
         {200, 200, 404},
         false},
        {"a body read whole, then a request",
         RawPost("/v1/feedback", "{}", 2) + RawGet("/v1/health"),
         {400, 200},
         false},
        {"a body over the size limit, passed over",
         RawPost("/v1/feedback", hidden + std::string(5000, ' '), hidden.size() + 5000) +
             RawGet("/v1/health"),
         {413, 200},
         false},
        {"a GET carrying a body",
         "GET /v1/health HTTP/1.1\r\nHost: t\r\nContent-Length: " + std::to_string(hidden.size()) +
             "\r\n\r\n" + hidden,
         {200},
         true},
        {"a request line that does not parse", "NOT HTTP\r\n\r\n" + hidden, {400}, true},
    };
    for (const auto& c : cases) {
        // Cases that stay open each wait out the full 1.5 seconds of quiet, since only the silence
        // shows that no further reply comes.
        const RawExchange exchange = SendRaw(service->Port(), c.bytes);
        EXPECT_EQ(Statuses(exchange.received), c.statuses) << c.what << ":\n" << exchange.received;
        EXPECT_EQ(exchange.closed, c.closed) << c.what;
    }
    // The connections ended above must not have harmed the service for new ones.
    EXPECT_EQ(Get(*service, "/v1/health").status, 200);
}

TEST_F(ServiceProtocolTest, AnUploadRefusedOverTheAddressLimitEndsItsConnection) {
    // One request a second: the health check at the front uses it up, so the upload right behind
    // it on the same connection is the one refused.
    Start("requests_per_address_per_second = 1\n");
    // The upload is refused before its body is read. Its body is a whole upload of another
    // identity, which must not be taken for a request of its own.
    const std::string entries = "/v1/boards/" + kMain + "/entries";
    const std::string body = UploadBody(Secret('2'), "penyusup", 5);
    // A complete request with its own headers, sent as the body of the outer upload. If the
    // service kept reading after the 429, it would find a well-formed upload here.
    const std::string inner = RawPost(entries, body, body.size());
    const RawExchange exchange =
        SendRaw(service->Port(), RawGet("/v1/health") + RawPost(entries, inner, inner.size()));
    EXPECT_EQ(Statuses(exchange.received), std::vector<int>({200, 429})) << exchange.received;
    EXPECT_TRUE(exchange.closed);
    // Rows is a request from the same address and would itself be answered 429 before the second
    // is over.
    std::this_thread::sleep_for(milliseconds(1100));
    // An empty board shows that the inner upload was never carried out.
    EXPECT_THAT(Rows(*service, kMain), ElementsAre());
}

TEST_F(ServiceProtocolTest, TheListeningSocketQueuesABurstOfConnections) {
    Start();
    // ss shows a listening socket's queue length as its Send-Q. With a queue of 5, a burst of
    // connections (a client's pool, a proxy after a restart) has its SYNs dropped and waits a
    // second for TCP to send them again.
    const std::string command = "ss -ltnH 'sport = :" + std::to_string(service->Port()) + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string listing;
    char line[512];
    while (std::fgets(line, sizeof(line), pipe)) listing += line;
    ASSERT_EQ(::pclose(pipe), 0) << listing;
    std::istringstream fields(listing);
    std::string state;
    long received = -1;
    long queue = -1;
    // The line begins with the state, Recv-Q and Send-Q: "LISTEN 0 128 ..." gives a queue of 128.
    fields >> state >> received >> queue;
    EXPECT_EQ(state, "LISTEN") << listing;
    // A lower bound and not an exact size, because the kernel cuts the length a program asks for
    // down to its own limit.
    EXPECT_GE(queue, 128) << listing;
}

TEST_F(ServiceProtocolTest, AConnectionThatStallsMidRequestIsClosedAfterTheReadTimeout) {
    Start("read_timeout_seconds = 1\n");
    const auto before = steady_clock::now();
    // The request stops in the middle of its first line. The quiet time of 5 seconds is well above
    // the read timeout of 1, so the silence cannot run out first and `closed` shows that the
    // service ended the connection.
    const RawExchange exchange = SendRaw(service->Port(), "GET /v1/hea", milliseconds(5000));
    EXPECT_TRUE(exchange.closed);
    EXPECT_LT(steady_clock::now() - before, milliseconds(4000));
    EXPECT_EQ(Get(*service, "/v1/health").status, 200);
}

TEST_F(ServiceProtocolTest, RepeatedFetchesSeeEveryWriteOfTheServiceAndOfAnotherProcess) {
    Start();
    const std::string db = (dir.Path() / "service.db").string();
    // Fetched while still empty, so that the first upload has to change an answer already given.
    EXPECT_THAT(Rows(*service, kMain), ElementsAre());
    for (int i = 1; i <= 3; ++i) {
        // Each score is read twice: the repeated fetch must give the same answer, and the next
        // round's upload must show at once in place of it.
        ASSERT_EQ(Upload(*service, kMain, Secret('1'), "ana", i * 100).status, 200);
        EXPECT_THAT(Rows(*service, kMain), ElementsAre("ana:" + std::to_string(i * 100) + ":@1")) << i;
        EXPECT_THAT(Rows(*service, kMain), ElementsAre("ana:" + std::to_string(i * 100) + ":@1")) << i;
    }
    // The admin command writes the same database from its own process while the service runs.
    RunResult put = RunBinary(
        {"--db", db, "admin", "put", "--board", kMain, "--name", "juara", "--score", "777"}, dir.Path());
    ASSERT_EQ(put.status, 0) << put.out;
    EXPECT_THAT(Rows(*service, kMain), ElementsAre("juara:777:@1", "ana:300:@2"));
    // The output of `admin put` starts with the new entry's public id, 64 characters long, which
    // is what --user-id expects.
    ASSERT_EQ(RunBinary({"--db", db, "admin", "delete", "--board", kMain, "--user-id", put.out.substr(0, 64)},
                        dir.Path())
                  .status,
              0);
    EXPECT_THAT(Rows(*service, kMain), ElementsAre("ana:300:@1"));
    // Another page and the name filter are answers of their own.
    EXPECT_THAT(Rows(*service, kAllTime), ElementsAre("ana:300:@1"));
    EXPECT_EQ(Get(*service, "/v1/boards/" + kMain + "/entries?name=budi").body["entries"].size(), 0u);
    EXPECT_EQ(Get(*service, "/v1/boards/" + kMain + "/entries?name=ana").body["entries"].size(), 1u);
}

TEST_F(ServiceProtocolTest, WeeklyBoardsFollowTheWeeksAcross52_53And1) {
    // Moves the clock by stopping the service and starting it with another fake time over the same
    // directory, so the boards carry over from one date to the next. The config names no time
    // zone, so the weeks expected below rest on the service's default.
    auto at = [&](int64_t nowMs) {
        if (service) {
            ASSERT_EQ(service->Stop(), 0) << service->Output();
        }
        Start("", {"--fake-now-ms", std::to_string(nowMs)});
    };
    // Sunday 29 December 2024, noon in Jakarta: week 52, even.
    at(Ms(sys_days{2024y / December / 29}, hours{5}));
    ASSERT_EQ(Upload(*service, kMain, Secret('1'), "ana", 500).status, 200);
    ASSERT_EQ(Upload(*service, kMain, Secret('2'), "budi", 300).status, 200);
    ASSERT_EQ(Upload(*service, kMain, Secret('1'), "ana", 400).status, 200);  // keeps 500 this week
    // The weekly board keeps the best score of the week, so ana stays at 500 after uploading 400,
    // while the main board takes the 400.
    EXPECT_THAT(Rows(*service, kEven), ElementsAre("ana:500:52@1", "budi:300:52@2"));
    EXPECT_THAT(Rows(*service, kOdd), ElementsAre());

    // 17:30 UTC on the 29th is already Monday 30 December in Jakarta: week 53, odd.
    at(Ms(sys_days{2024y / December / 29}, hours{17}, minutes{30}));
    ASSERT_EQ(Upload(*service, kMain, Secret('1'), "ana", 100).status, 200);
    EXPECT_THAT(Rows(*service, kOdd), ElementsAre("ana:100:53@1"));
    // The even board keeps last week's entries, because only the odd one was written to.
    EXPECT_THAT(Rows(*service, kEven), ElementsAre("ana:500:52@1", "budi:300:52@2"));

    // Wednesday 1 January 2025: week 1, odd again; its first upload clears week 53.
    at(Ms(sys_days{2025y / January / 1}, hours{5}));
    // Weeks 53 and 1 are both odd and share a board, so parity alone cannot tell them apart; the
    // stored week number has to.
    ASSERT_EQ(Upload(*service, kMain, Secret('2'), "budi", 50).status, 200);
    EXPECT_THAT(Rows(*service, kOdd), ElementsAre("budi:50:1@1"));
    // The turn of the week clears weekly boards only. The main board still has each player's
    // newest score and the all-time board the best.
    EXPECT_THAT(Rows(*service, kMain), ElementsAre("ana:100:@1", "budi:50:@2"));
    EXPECT_THAT(Rows(*service, kAllTime), ElementsAre("ana:500:@1", "budi:300:@2"));

    // Monday 6 January: week 2, even; the even board starts over from week 52.
    at(Ms(sys_days{2025y / January / 6}, hours{5}));
    ASSERT_EQ(Upload(*service, kMain, Secret('2'), "budi", 60).status, 200);
    // 60 is below budi's 300 of week 52 but is stored all the same, since the best score counts
    // within one week; ana's old entry is gone as well.
    EXPECT_THAT(Rows(*service, kEven), ElementsAre("budi:60:2@1"));
}

TEST_F(ServiceProtocolTest, FeedbackRewardsAndHealth) {
    Start();
    // In a raw string \n stays two characters, so the service receives it as a JSON escape for a
    // line break.
    Answer feedback = Post(*service, "/v1/feedback", R"({"name":"ana","feedback":"Enak!\nLagi."})");
    EXPECT_EQ(feedback.status, 202);
    EXPECT_EQ(feedback.body, json::object());
    // Unlike an upload, feedback may come with an empty name.
    EXPECT_EQ(Post(*service, "/v1/feedback", R"({"name":"","feedback":"tanpa nama"})").status, 202);
    Answer rewards = Get(*service, "/v1/rewards");
    EXPECT_EQ(rewards.status, 200);
    // The rewards written by WriteConfig come back under other keys: `name` as rewardName and
    // `amount` as amountReward, one inner list per place.
    EXPECT_EQ(rewards.body, json::parse(R"({"places": [[{"rewardName": "Koin", "amountReward": 500},
        {"rewardName": "Topi", "amountReward": 1}], [{"rewardName": "Koin", "amountReward": 250}]]})"));
    EXPECT_EQ(Get(*service, "/v1/health").body, json({{"ok", true}}));
    ASSERT_EQ(service->Stop(), 0);

    RunResult listed =
        RunBinary({"--db", (dir.Path() / "service.db").string(), "admin", "feedback"}, dir.Path());
    EXPECT_EQ(listed.status, 0) << listed.out;
    // The expected text depends on the order of the keys as well as on the values, and on the line
    // break being printed as an escape again.
    EXPECT_THAT(listed.out, HasSubstr(R"("feedback":"Enak!\nLagi.","id":1)"));
    EXPECT_THAT(listed.out, HasSubstr(R"("feedback":"tanpa nama")"));
}

TEST_F(ServiceProtocolTest, AdminCommandsPutListAndDeleteEntries) {
    const std::string db = (dir.Path() / "service.db").string();
    // No service has run in this directory yet, so the command has to create the database by
    // itself.
    RunResult put = RunBinary(
        {"--db", db, "admin", "put", "--board", kOdd, "--name", "juara", "--score", "777", "--extra", "7"},
        dir.Path());
    ASSERT_EQ(put.status, 0) << put.out;
    const std::string userId = put.out.substr(0, 64);
    // The admin command refuses a control character in a name just as the HTTP upload does.
    RunResult bad = RunBinary(
        {"--db", db, "admin", "put", "--board", kOdd, "--name", "a\x01", "--score", "1"}, dir.Path());
    EXPECT_NE(bad.status, 0);

    Start();
    // The entry put in beforehand is served with its extra of 7, so starting the service does not
    // clear a weekly board.
    EXPECT_THAT(Rows(*service, kOdd), ElementsAre("juara:777:7@1"));
    ASSERT_EQ(service->Stop(), 0);

    RunResult list = RunBinary({"--db", db, "admin", "list", "--board", kOdd}, dir.Path());
    EXPECT_EQ(list.status, 0);
    EXPECT_THAT(list.out, HasSubstr("\"userId\":\"" + userId + "\""));
    EXPECT_EQ(
        RunBinary({"--db", db, "admin", "delete", "--board", kOdd, "--user-id", userId}, dir.Path()).status,
        0);
    // Deleting the same entry a second time must fail, so a mistyped or outdated id does not pass
    // for a success.
    EXPECT_NE(
        RunBinary({"--db", db, "admin", "delete", "--board", kOdd, "--user-id", userId}, dir.Path()).status,
        0);
    // An empty board lists as no output at all. Spawn sends stderr to the same file and truncates
    // it for each run, so this also means no message was printed.
    EXPECT_EQ(RunBinary({"--db", db, "admin", "list", "--board", kOdd}, dir.Path()).out, "");
}

TEST(ServiceCommandLineTest, HelpVersionAndRefusedConfigurations) {
    leaderboard::testing::TempDir dir;
    EXPECT_EQ(RunBinary({"--help"}, dir.Path()).status, 0);
    RunResult version = RunBinary({"--version"}, dir.Path());
    EXPECT_EQ(version.status, 0);
    EXPECT_THAT(version.out, HasSubstr(ESGABUS_VERSION));

    struct Case {
        std::string what;
        std::string toml;
        std::string message;
    };
    // Each case has one mistake, and its message must name that mistake. The broken TOML has to be
    // reported with file and line.
    const std::vector<Case> cases = {
        {"no board", "", "no board"},
        {"bad key", "[[boards]]\nkey = \"ABC\"\n", "not 64 lowercase hex"},
        {"not TOML", "[[boards]\n", "service.toml:1"},
        {"limit of the wrong type", "[limits]\nthreads = \"many\"\n", "threads"},
        {"unknown time zone", "time_zone = \"../../etc/passwd\"\n[[boards]]\nkey = \"" + kMain + "\"\n",
         "unknown time zone"},
        {"mirror written too", "[[boards]]\nkey = \"" + kMain + "\"\nall_time = \"" + kMain + "\"\n",
         "both uploaded to and mirrored"},
    };
    for (const auto& c : cases) {
        std::ofstream(dir.Path() / "service.toml") << c.toml;
        // RunBinary waits until the process exits, with no time limit. A config added here must be
        // one the service refuses; an accepted one would start serving and the test would hang.
        RunResult run = RunBinary({"--config", (dir.Path() / "service.toml").string(), "--listen",
                                   "127.0.0.1:0", "--db", (dir.Path() / "x.db").string()},
                                  dir.Path());
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_THAT(run.out, HasSubstr(c.message)) << c.what;
    }
}

}  // namespace
}  // namespace leaderboard::server::testing
