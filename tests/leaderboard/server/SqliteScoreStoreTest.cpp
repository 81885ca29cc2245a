#include "leaderboard/server/SqliteScoreStore.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/leaderboard/TempDir.hpp"
#include "tests/leaderboard/server/ScoreStoreConformance.hpp"

namespace leaderboard::server::testing {
namespace {

std::unique_ptr<ScoreStore> MakeSqliteStore(const std::filesystem::path& dir, std::string& skipReason) {
    return OpenSqliteStore(dir / "service.db", skipReason);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ScoreStoreConformance,
                         ::testing::Values(StoreFactory{"Sqlite", MakeSqliteStore}), StoreFactoryName);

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
    const std::optional<uint64_t> after = service->Generation();
    ASSERT_TRUE(after);
    EXPECT_GT(*after, *before);
    EXPECT_EQ(service->Generation(), after);
}

TEST(SqliteScoreStoreTest, AFileThatIsNotADatabaseIsRefusedWithItsName) {
    leaderboard::testing::TempDir dir;
    const auto path = dir.Path() / "notes.db";
    std::ofstream(path) << "these are not the tables you are looking for, padded past one page of text. "
                        << std::string(200, 'x');
    std::string error;
    EXPECT_FALSE(OpenSqliteStore(path, error));
    EXPECT_NE(error.find("notes.db"), std::string::npos) << error;
}

TEST(SqliteScoreStoreTest, AMissingDirectoryIsReportedNotCreated) {
    leaderboard::testing::TempDir dir;
    std::string error;
    EXPECT_FALSE(OpenSqliteStore(dir.Path() / "missing" / "service.db", error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace leaderboard::server::testing
