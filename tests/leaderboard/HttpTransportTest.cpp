// The leaderboard client on the http transport: the service's answers read into entries (its
// milliseconds turned into the entries' seconds), malformed answers refused, and the real
// service on loopback uploaded to and fetched from, refusals and a missing service reported
// as the client's failures.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "leaderboard/HttpTransport.hpp"
#include "leaderboard/OnlineConfig.hpp"
#include "leaderboard/TempDir.hpp"
#include "leaderboard/TransportClient.hpp"
#include "leaderboard/server/ServiceProcess.hpp"
#include "support/LocalHttpServer.hpp"

namespace {

using leaderboard::BoardConfig;
using leaderboard::HttpTransport;
using leaderboard::LeaderboardEntry;
using leaderboard::server::testing::ServiceProcess;

// The service below is started with the first key only, so the second stands for a board it does
// not know.
const std::string kBoard(64, 'a');
const std::string kOther(64, 'e');

TEST(HttpTransportParseTest, ReadsTheServicesEntriesAndRefusesAnythingElse) {
    std::string error;
    // Covers the edges of a good answer: a negative score, the largest 32-bit score, an empty
    // extra, and an unknown member that must not cause a refusal.
    auto entries = HttpTransport::ParseEntries(
        R"({"entries": [{"name": "Ana", "score": -5, "date": 1735448400999, "extra": "53", "rank": 1,
            "userId": "ab"}, {"name": "Budi", "score": 2147483647, "date": 0, "extra": "", "rank": 2,
            "userId": "cd", "more": true}]})",
        error);
    ASSERT_TRUE(entries) << error;
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].userName, "Ana");
    EXPECT_EQ((*entries)[0].score, -5);
    // 1735448400999 ms becomes 1735448400 s: the 999 ms are cut off, not rounded up.
    EXPECT_EQ((*entries)[0].date, 1735448400u);  // seconds, as the local board keeps them
    EXPECT_EQ((*entries)[0].extra, "53");
    EXPECT_EQ((*entries)[0].rank, 1);
    EXPECT_EQ((*entries)[0].userId, "ab");
    EXPECT_EQ((*entries)[1].score, 2147483647);

    // The first rows break the outer shape. The rows with a full entry each spoil one member, such
    // as a missing userId or the score 2147483648, one past the 32-bit maximum. The last body
    // stops midway.
    const char* refused[] = {
        "",
        "[]",
        "{}",
        R"({"entries": {}})",
        R"({"entries": [1]})",
        R"({"entries": [{"name": "A", "score": 1, "date": 1, "extra": "", "rank": 1}]})",
        R"({"entries": [{"name": 5, "score": 1, "date": 1, "extra": "", "rank": 1, "userId": ""}]})",
        R"({"entries": [{"name": "A", "score": 2147483648, "date": 1, "extra": "", "rank": 1, "userId": ""}]})",
        R"({"entries": [{"name": "A", "score": 1.5, "date": 1, "extra": "", "rank": 1, "userId": ""}]})",
        R"({"entries": [{"name": "A", "score": 1, "date": -1, "extra": "", "rank": 1, "userId": ""}]})",
        R"({"entries": [{"name": "A", "score": 1, "date": 1, "extra": null, "rank": 1, "userId": ""}]})",
        R"({"entries": [)",
    };
    for (const char* body : refused) {
        SCOPED_TRACE(body);
        // Emptied each round, so a message left by the previous body cannot satisfy the check
        // below.
        error.clear();
        EXPECT_FALSE(HttpTransport::ParseEntries(body, error));
        EXPECT_FALSE(error.empty());
    }
    // The reason for a refusal is read from the error member; a body that is not JSON gives an
    // empty string.
    EXPECT_EQ(HttpTransport::ParseError(R"({"error": "unknown board"})"), "unknown board");
    EXPECT_EQ(HttpTransport::ParseError("<html>"), "");
}

TEST(HttpTransportParseTest, QueryValuesArePercentEncoded) {
    // A space becomes %20, not a plus, and the accented letter becomes two escapes, one for each
    // of its UTF-8 bytes. Left as they are, the & would start another query parameter and the #
    // would end the query.
    EXPECT_EQ(leaderboard::UrlEncode("Ana Maria&take=100#x/é"), "Ana%20Maria%26take%3D100%23x%2F%C3%A9");
    EXPECT_EQ(leaderboard::UrlEncode("a-b_c.d~"), "a-b_c.d~");
}

// Runs a real service process for each test, with its database in a temporary directory and kBoard
// as its one board. Send and Read turn the client's callbacks into plain results by polling until
// an answer arrives.
class HttpTransportServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        service = std::make_unique<ServiceProcess>(
            dir.Path(),
            std::vector<std::string>{"--db", (dir.Path() / "service.db").string(), "--board", kBoard});
        // Port 0 counts as a service that did not come up. The fatal check then skips the test
        // body, and the output is printed to show why.
        ASSERT_NE(service->Port(), 0) << service->Output();
    }
    void TearDown() override {
        // TearDown runs even after a failed SetUp, so service may still be null. The exit code is
        // part of each test: the service must end with 0 when stopped.
        if (service) {
            EXPECT_EQ(service->Stop(), 0) << service->Output();
        }
    }
    std::string Endpoint() const { return "http://127.0.0.1:" + std::to_string(service->Port()); }

    std::unique_ptr<leaderboard::LeaderboardClient> Client(const std::string& endpoint, const char* home) {
        leaderboard::OnlineConfig config;
        config.transport = leaderboard::OnlineConfig::TransportKind::Http;
        config.endpoint = endpoint;
        // Each home acts as one installation: clients with different homes do not own each other's
        // entries, even on the same service.
        std::filesystem::create_directories(dir.Path() / home);
        return leaderboard::MakeClient(config, dir.Path() / home);
    }

    // Polls `client` until `done` or ten seconds.
    static void PollUntil(leaderboard::LeaderboardClient& client, const bool& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done && std::chrono::steady_clock::now() < deadline) {
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    struct Upload {
        // Holds the flag of each completion in order, so a test can tell a single completion from
        // none or several.
        std::vector<bool> done;
        std::vector<std::string> errors;
    };
    Upload Send(leaderboard::LeaderboardClient& client, const BoardConfig& target, const std::string& name,
                int score) {
        Upload result;
        bool finished = false;
        client.Upload(
            target, name, score,
            [&](bool ok) {
                result.done.push_back(ok);
                // Only a success ends the wait here. After a failed upload, polling goes on until
                // the error callback has delivered the reason.
                finished = ok;
            },
            [&](const std::string& error) {
                result.errors.push_back(error);
                finished = true;
            });
        PollUntil(client, finished);
        return result;
    }

    struct Fetched {
        // Has no value until a completion arrives, which sets an unanswered fetch apart from one
        // answered with no entries.
        std::optional<std::vector<LeaderboardEntry>> entries;
        std::vector<std::string> errors;
    };
    Fetched Read(leaderboard::LeaderboardClient& client, const BoardConfig& target,
                 leaderboard::LeaderboardQuery query = {}) {
        Fetched result;
        bool finished = false;
        client.Fetch(
            target, query,
            [&](const std::vector<LeaderboardEntry>& got) {
                result.entries = got;
                finished = true;
            },
            // A failure's error follows its empty completion within the same Poll.
            [&](const std::string& error) { result.errors.push_back(error); });
        PollUntil(client, finished);
        return result;
    }

    // Declared before service and so destroyed after it, because the service keeps its database in
    // this directory.
    leaderboard::testing::TempDir dir;
    std::unique_ptr<ServiceProcess> service;
    const BoardConfig board{"Leaderboard", kBoard};
};

TEST_F(HttpTransportServiceTest, UploadsReachTheServiceAndComeBackAsThisInstallationsEntries) {
    auto ana = Client(Endpoint(), "ana");
    auto budi = Client(Endpoint(), "budi");
    Upload first = Send(*ana, board, "Ana", 1500);
    EXPECT_EQ(first.done, std::vector<bool>{true});
    EXPECT_TRUE(first.errors.empty());
    EXPECT_EQ(Send(*budi, board, "Budi Santoso & Co", 900).done, std::vector<bool>{true});

    // In seconds, like the entry's date. A minute of tolerance allows for a slow run, yet a date
    // left in milliseconds would be about a thousand times too large.
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    Fetched all = Read(*ana, board);
    ASSERT_TRUE(all.entries);
    ASSERT_EQ(all.entries->size(), 2u);
    const LeaderboardEntry& top = (*all.entries)[0];
    EXPECT_EQ(top.userName, "Ana");
    EXPECT_EQ(top.score, 1500);
    EXPECT_EQ(top.rank, 1);
    EXPECT_TRUE(ana->IsOwnEntry(top));
    EXPECT_FALSE(budi->IsOwnEntry(top));
    EXPECT_NEAR(static_cast<double>(top.date), static_cast<double>(now), 60.0);
    EXPECT_EQ((*all.entries)[1].userName, "Budi Santoso & Co");

    // A name with blanks and an ampersand filters exactly.
    leaderboard::LeaderboardQuery byName;
    byName.userName = "Budi Santoso & Co";
    Fetched filtered = Read(*ana, board, byName);
    ASSERT_TRUE(filtered.entries);
    ASSERT_EQ(filtered.entries->size(), 1u);
    // The rank is the place on the whole board: 900 stays second behind 1500, although the
    // filtered list holds one entry.
    EXPECT_EQ((*filtered.entries)[0].rank, 2);

    leaderboard::LeaderboardQuery one;
    one.take = 1;
    EXPECT_EQ(Read(*ana, board, one).entries->size(), 1u);
    leaderboard::LeaderboardQuery none;
    // Asking for no entries is a valid request. A failed fetch also completes with an empty list,
    // so only the absence of errors tells the two apart.
    none.take = 0;
    Fetched empty = Read(*ana, board, none);
    ASSERT_TRUE(empty.entries);
    EXPECT_TRUE(empty.entries->empty());
    EXPECT_TRUE(empty.errors.empty());
}

TEST_F(HttpTransportServiceTest, RefusalsAndAMissingServiceAreFailuresWithTheirReason) {
    auto client = Client(Endpoint(), "ana");
    const BoardConfig unknown{"Leaderboard_Genap", kOther};
    Upload refused = Send(*client, unknown, "Ana", 10);
    EXPECT_EQ(refused.done, std::vector<bool>{false});
    ASSERT_EQ(refused.errors.size(), 1u);
    // Matches just the status and the service's own reason, leaving the rest of the message free
    // to change.
    EXPECT_NE(refused.errors[0].find("HTTP 404: unknown board"), std::string::npos) << refused.errors[0];

    Fetched missing = Read(*client, unknown);
    // A failed fetch still completes, with an empty list, and reports its one error separately.
    ASSERT_TRUE(missing.entries);
    EXPECT_TRUE(missing.entries->empty());
    ASSERT_EQ(missing.errors.size(), 1u);

    leaderboard::LeaderboardQuery today;
    // The service knows this board, so the period alone causes the refusal.
    today.period = leaderboard::TimePeriod::Today;
    Fetched shorter = Read(*client, board, today);
    ASSERT_EQ(shorter.errors.size(), 1u);
    EXPECT_NE(shorter.errors[0].find("all time only"), std::string::npos);

    // No service answers at this port, yet the upload must fail in the same form as a refusal: one
    // false completion and one error.
    auto nowhere =
        Client("http://127.0.0.1:" + std::to_string(testing_support::ClosedLoopbackPort()), "nowhere");
    Upload lost = Send(*nowhere, board, "Ana", 10);
    EXPECT_EQ(lost.done, std::vector<bool>{false});
    ASSERT_EQ(lost.errors.size(), 1u);
    EXPECT_NE(lost.errors[0].find("cannot reach the service"), std::string::npos) << lost.errors[0];
}

TEST(HttpTransportGarbageTest, AnAnswerThatIsNotTheProtocolFailsTheFetch) {
    testing_support::LocalHttpServer server;
    // The handler sets no status, so httplib answers 200 and the failure has to come from reading
    // the body.
    server.server().Get(R"(/v1/boards/(\w+)/entries)", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html>busy</html>", "text/html");
    });
    // Started before the client is built, because the transport takes the server's address.
    ASSERT_GT(server.Start(), 0);
    leaderboard::testing::TempDir dir;
    leaderboard::TransportClient client(
        leaderboard::Identity::LoadOrCreate(dir.Path()),
        std::make_unique<HttpTransport>(server.Url(""), std::make_unique<engine::CurlHttpClient>()));
    std::vector<std::string> errors;
    int completions = 0;
    client.Fetch(
        BoardConfig{"Leaderboard", kBoard}, {},
        [&](const std::vector<LeaderboardEntry>& got) {
            EXPECT_TRUE(got.empty());
            ++completions;
        },
        [&](const std::string& error) { errors.push_back(error); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for the error because it comes after the completion; stopping at the completion could
    // miss it if the two were ever split across polls.
    while (errors.empty() && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(completions, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot be read"), std::string::npos) << errors[0];
}

}  // namespace
