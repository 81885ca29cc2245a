/*
 * Runs the kill loop against the real binary with a SQLite file in a fresh directory, four client
 * threads uploading to a single board; a build without the service binary skips the test instead
 * of failing.
 */
#include <gtest/gtest.h>

#include "tests/leaderboard/TempDir.hpp"
#include "tests/leaderboard/server/ServiceKillLoop.hpp"

namespace leaderboard::testing {
namespace {

TEST(ServiceDurabilityTest, NoUploadAnswered200IsLostAcrossKillsOnSqlite) {
    const std::string binary = ServiceBinary();
    if (binary.empty()) GTEST_SKIP() << "this build has no esgabus-leaderboard binary";
    TempDir dir;
    const std::string board(64, 'a');
    RunKillLoop(KillLoopOptions{.binary = binary,
                                .args = {"--db", (dir.Path() / "service.db").string(), "--board", board},
                                .boardKey = board,
                                .clients = 4});
}

}  // namespace
}  // namespace leaderboard::testing
