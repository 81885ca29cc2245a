/*
 * Runs the real service binary on PostgreSQL, once through repeated kills under load and once as
 * two processes sharing a database. Both tests are skipped when the build has no binary or the
 * environment no server.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/leaderboard/postgres/PostgresDatabase.hpp"
#include "tests/leaderboard/server/ServiceKillLoop.hpp"

namespace leaderboard::testing {
namespace {

const std::string kBoard(64, 'a');

// Declares `binary` and `postgres` in the calling scope and returns from it on a skip, so it
// belongs once at the top of a test body.
#define ESGABUS_REQUIRE_SERVICE()                                                       \
    const std::string binary = ServiceBinary();                                         \
    if (binary.empty()) GTEST_SKIP() << "this build has no esgabus-leaderboard binary"; \
    ESGABUS_REQUIRE_POSTGRES()

TEST(PostgresServiceTest, NoUploadAnswered200IsLostAcrossKills) {
    ESGABUS_REQUIRE_SERVICE();
    // The board named on the command line and boardKey must agree, since the loop uploads to the
    // board that the service was started with.
    RunKillLoop(KillLoopOptions{.binary = binary,
                                .args = {"--postgres", postgres.ConnInfo(), "--board", kBoard},
                                .boardKey = kBoard,
                                .clients = 8});
}

TEST(PostgresServiceTest, TwoServicesOnOneDatabaseSeeEachOthersUploadsAtOnce) {
    ESGABUS_REQUIRE_SERVICE();
    const std::vector<std::string> args{"--postgres", postgres.ConnInfo(), "--board", kBoard};
    ServiceProcess first(binary, args);
    ServiceProcess second(binary, args);
    ASSERT_TRUE(first.Running());
    ASSERT_TRUE(second.Running());
    httplib::Client a("127.0.0.1", first.Port());
    httplib::Client b("127.0.0.1", second.Port());
    const std::string path = "/v1/boards/" + kBoard + "/entries";
    // Each upload is read back through the other process straight away, in both directions.
    for (int i = 0; i < 10; ++i) {
        // Even rounds write through the first service and read through the second; odd rounds go
        // the other way.
        httplib::Client& writer = i % 2 == 0 ? a : b;
        httplib::Client& reader = i % 2 == 0 ? b : a;
        const std::string secret = SecretFor(7, i, i);
        // The score rises by one each round, so the newest upload is first on the board whichever
        // identity sent it. That is why rank 1 and a single fetched entry are enough.
        const nlohmann::json body{{"secret", secret}, {"name", "ana"}, {"score", 100 + i}};
        auto posted = writer.Post(path, body.dump(), "application/json");
        // The response is empty when the connection failed, so it is tested before its status is
        // read.
        ASSERT_TRUE(posted && posted->status == 200) << (posted ? posted->body : "no answer");
        EXPECT_EQ(nlohmann::json::parse(posted->body).at("rank"), 1);
        auto fetched = reader.Get(path + "?skip=0&take=1");
        ASSERT_TRUE(fetched && fetched->status == 200);
        const auto top = nlohmann::json::parse(fetched->body).at("entries").at(0);
        // The board shows the public id derived from the secret, not the secret that was posted.
        EXPECT_EQ(top.at("userId"), *Identity::PublicIdOf(secret));
        EXPECT_EQ(top.at("score"), 100 + i);
    }
}

}  // namespace
}  // namespace leaderboard::testing
