/*
 * Runs the shared score store conformance suite against a SQLite-backed store, then tests what
 * depends on the database file itself. Those tests cover data surviving a reopen, writes seen
 * across two connections, a file with an older table layout, and paths that cannot be opened. They
 * go through OpenSqliteStore, which yields a store or a null result with the reason in a string.
 * Each test owns a temporary directory declared ahead of its stores, so the stores are destroyed
 * before it.
 */
#include "leaderboard/server/SqliteScoreStore.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "tests/leaderboard/TempDir.hpp"
#include "tests/leaderboard/server/ScoreStoreConformance.hpp"

namespace leaderboard::server::testing {
namespace {

// Adapts OpenSqliteStore to the factory signature the suite expects; the text that other tests
// read as the open error becomes the skip reason here.
std::unique_ptr<ScoreStore> MakeSqliteStore(const std::filesystem::path& dir, std::string& skipReason) {
    return OpenSqliteStore(dir / "service.db", skipReason);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ScoreStoreConformance,
                         ::testing::Values(StoreFactory{"Sqlite", MakeSqliteStore}), StoreFactoryName);

// The inner scope destroys the first store, so the second can only find the score and the feedback
// through the file.
TEST(SqliteScoreStoreTest, AnsweredUploadsAreThereAfterReopening) {
    leaderboard::testing::TempDir dir;
    const auto path = dir.Path() / "service.db";
    std::string error;
    {
        auto store = OpenSqliteStore(path, error);
        ASSERT_TRUE(store) << error;
        Upload upload{
            .userId = std::string(64, '1'),
            .userName = "ana",
            .score = 42,
            .dateMs = 1,
            .writes = {BoardWrite{
                .boardKey = std::string(64, 'a'), .policy = WritePolicy::Replace, .extra = {}, .period = 0}}};
        ASSERT_TRUE(store->Submit(upload).ok());
        ASSERT_TRUE(store->AddFeedback("ana", "enak", 2).ok());
    }
    auto reopened = OpenSqliteStore(path, error);
    ASSERT_TRUE(reopened) << error;
    auto entries = reopened->Fetch(
        FetchQuery{.boardKey = std::string(64, 'a'), .skip = 0, .take = 10, .userName = std::nullopt});
    ASSERT_TRUE(entries.ok());
    // Asserted rather than expected, because the next check indexes element 0.
    ASSERT_EQ(entries.value->size(), 1u);
    EXPECT_EQ((*entries.value)[0].score, 42);
    EXPECT_EQ(reopened->ListFeedback().value->size(), 1u);
}

TEST(SqliteScoreStoreTest, AWriteThroughAnotherConnectionToTheFileGrowsTheGeneration) {
    leaderboard::testing::TempDir dir;
    const auto path = dir.Path() / "service.db";
    std::string error;
    auto service = OpenSqliteStore(path, error);
    ASSERT_TRUE(service) << error;
    auto admin = OpenSqliteStore(path, error);  // as the admin command opens it, in its own process
    ASSERT_TRUE(admin) << error;
    // Read before the write below; a reading taken afterwards could already include it, and no
    // growth would be seen.
    const std::optional<uint64_t> before = service->Generation();
    ASSERT_TRUE(before);
    ASSERT_TRUE(admin
                    ->PutEntry(std::string(64, 'a'), ScoreEntry{.userName = "juri",
                                                                .score = 9,
                                                                .dateMs = 2,
                                                                .extra = "",
                                                                .rank = 0,
                                                                .userId = std::string(64, '2')})
                    .ok());
    // It counts within a millisecond; a second is plenty on a loaded machine.
    std::optional<uint64_t> after;
    // Polls because the new generation may not show at once. The loop ends at the first growth or
    // at the deadline, so a store that never notices fails the final comparison instead of
    // hanging.
    for (const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
         std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(std::chrono::microseconds(200))) {
        after = service->Generation();
        if (after && *after > *before) break;
    }
    ASSERT_TRUE(after);
    EXPECT_GT(*after, *before);
}

// A database written before the rank counts existed: its boards rank right after opening.
TEST(SqliteScoreStoreTest, ADatabaseFromBeforeTheRankCountsIsCountedWhenOpened) {
    leaderboard::testing::TempDir dir;
    const auto path = dir.Path() / "service.db";
    const std::string board(64, 'a');
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        std::string sql =
            "PRAGMA journal_mode=WAL;"
            "CREATE TABLE service_entries (board TEXT NOT NULL, user_id TEXT NOT NULL, name TEXT NOT NULL, "
            "score INTEGER NOT NULL, date_ms INTEGER NOT NULL, extra TEXT NOT NULL, period INTEGER NOT NULL, "
            "PRIMARY KEY (board, user_id)) WITHOUT ROWID;"
            "CREATE INDEX service_entries_rank ON service_entries (board, score DESC, date_ms, user_id);";
        // Ten entries of scores 100, 200 ... 1000, and one on another board above them all.
        for (int i = 1; i <= 10; ++i) {
            // The primary key is board plus user id, so ids must differ: i % 10 gives the digits 1
            // to 9 and then 0 for the tenth entry.
            sql += "INSERT INTO service_entries VALUES ('" + board + "', '" +
                   std::string(64, '0' + (i % 10)) + "', 'p" + std::to_string(i) + "', " +
                   std::to_string(i * 100) + ", 1, '', 0);";
        }
        // A score of 5000 would push every rank down by one if counts leaked between boards.
        sql += "INSERT INTO service_entries VALUES ('" + std::string(64, 'b') + "', '" +
               std::string(64, 'f') + "', 'lain', 5000, 1, '', 0);";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    std::string error;
    auto store = OpenSqliteStore(path, error);
    ASSERT_TRUE(store) << error;
    Upload upload{
        .userId = std::string(64, 'e'),
        .userName = "baru",
        .score = 550,
        .dateMs = 2,
        .writes = {BoardWrite{.boardKey = board, .policy = WritePolicy::Replace, .extra = {}, .period = 0}}};
    auto rank = store->Submit(upload);
    ASSERT_TRUE(rank.ok()) << rank.error;
    EXPECT_EQ(*rank.value, 6);  // below 1000 ... 600
    auto named = store->Fetch(FetchQuery{.boardKey = board, .skip = 0, .take = 10, .userName = "p3"});
    ASSERT_TRUE(named.ok()) << named.error;
    ASSERT_EQ(named.value->size(), 1u);
    // Seven old scores from 400 to 1000 plus the 550 make eight above. The rank is the place on
    // the whole board, though the name filter returns a single entry.
    EXPECT_EQ((*named.value)[0].rank, 9);  // 300: above it 1000 ... 400 and the new 550
    // A second opening counts nothing twice.
    store.reset();
    // The reset above matters: assignment alone would open the new store while the old one still
    // held the file.
    store = OpenSqliteStore(path, error);
    ASSERT_TRUE(store) << error;
    upload.score = 50;
    rank = store->Submit(upload);
    ASSERT_TRUE(rank.ok()) << rank.error;
    // Replace swaps the 550 for 50, leaving the ten old entries above it. Counting them again on
    // opening would give 21, and a leftover 550 would give 12.
    EXPECT_EQ(*rank.value, 11);
}

TEST(SqliteScoreStoreTest, AFileThatIsNotADatabaseIsRefusedWithItsName) {
    leaderboard::testing::TempDir dir;
    const auto path = dir.Path() / "notes.db";
    // The stream is a temporary, so the text is flushed and the file closed at the end of this
    // statement, before the store opens it.
    std::ofstream(path) << "these are not the tables you are looking for, padded past one page of text. "
                        << std::string(200, 'x');
    std::string error;
    EXPECT_FALSE(OpenSqliteStore(path, error));
    EXPECT_NE(error.find("notes.db"), std::string::npos) << error;
}

TEST(SqliteScoreStoreTest, AMissingDirectoryIsReportedNotCreated) {
    leaderboard::testing::TempDir dir;
    std::string error;
    // SQLite can create a missing database file but not its parent directory, so this open has to
    // fail.
    EXPECT_FALSE(OpenSqliteStore(dir.Path() / "missing" / "service.db", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace leaderboard::server::testing
