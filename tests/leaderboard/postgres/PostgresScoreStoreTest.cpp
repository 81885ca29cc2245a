/*
 * Runs the shared store conformance suite against PostgreSQL and adds tests for what only a
 * server-backed store meets: lost connections, an unreachable server, reopening, schema versions
 * and several stores starting at once. Each test works on its own PostgresDatabase and is skipped
 * when the environment names no server. For the shared suite, MakePostgresStore bundles database
 * and store into one ScoreStore, because the suite holds only a store. The database must outlive
 * the stores opened on it.
 */
#include "leaderboard/server/PostgresScoreStore.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "tests/leaderboard/postgres/PostgresDatabase.hpp"
#include "tests/leaderboard/server/ScoreStoreConformance.hpp"

namespace leaderboard::server::testing {
namespace {

using leaderboard::testing::PostgresDatabase;

// A store over its own fresh database, which goes with it.
class StoreWithDatabase final : public ScoreStore {
public:
    StoreWithDatabase(std::unique_ptr<PostgresDatabase> database, std::unique_ptr<ScoreStore> store)
        : database_(std::move(database)), store_(std::move(store)) {}
    // Closes the store's connections before the database is dropped. The member order gives the
    // same sequence; the explicit reset keeps it if the members are rearranged.
    ~StoreWithDatabase() override { store_.reset(); }

    // This and the other overrides forward unchanged, results and errors included, so the suite
    // judges the PostgreSQL store and not the wrapper.
    StoreResult<int32_t> Submit(const Upload& upload) override { return store_->Submit(upload); }
    StoreResult<std::vector<ScoreEntry>> Fetch(const FetchQuery& query) override {
        return store_->Fetch(query);
    }
    std::optional<uint64_t> Generation() override { return store_->Generation(); }
    StoreResult<Done> AddFeedback(const std::string& name, const std::string& feedback,
                                  int64_t dateMs) override {
        return store_->AddFeedback(name, feedback, dateMs);
    }
    StoreResult<Done> PutEntry(const std::string& boardKey, const ScoreEntry& entry) override {
        return store_->PutEntry(boardKey, entry);
    }
    StoreResult<bool> DeleteEntry(const std::string& boardKey, const std::string& userId) override {
        return store_->DeleteEntry(boardKey, userId);
    }
    StoreResult<std::vector<FeedbackRecord>> ListFeedback() override { return store_->ListFeedback(); }

private:
    // Must stay ahead of store_: members are destroyed in reverse order, so the database goes
    // last.
    std::unique_ptr<PostgresDatabase> database_;
    std::unique_ptr<ScoreStore> store_;
};

// Returns null in two different ways. With no server configured it fills skipReason and the test
// is skipped; with a server that fails it records a failure first, so the test counts as failed
// even though the fixture then skips its body. The directory is unused, since the data lives on
// the server.
std::unique_ptr<ScoreStore> MakePostgresStore(const std::filesystem::path&, std::string& skipReason) {
    if (auto why = PostgresDatabase::Unavailable()) {
        skipReason = *why;
        return nullptr;
    }
    auto database = std::make_unique<PostgresDatabase>();
    if (!database->Error().empty()) {
        ADD_FAILURE() << database->Error();
        return nullptr;
    }
    std::string error;
    auto store = OpenPostgresStore(database->ConnInfo(), error);
    if (!store) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    return std::make_unique<StoreWithDatabase>(std::move(database), std::move(store));
}

INSTANTIATE_TEST_SUITE_P(Postgres, ScoreStoreConformance,
                         ::testing::Values(StoreFactory{"Postgres", MakePostgresStore}), StoreFactoryName);

const std::string kBoard(64, 'a');

// Pads with zeros to the 64 characters of a user id: 12 becomes 62 zeros followed by "12". Expects
// a non-negative number.
std::string UserId(int n) {
    std::string id = std::to_string(n);
    return std::string(64 - id.size(), '0') + id;
}

Upload MainUpload(int user, int32_t score) {
    return Upload{
        .userId = UserId(user),
        .userName = "player" + std::to_string(user),
        .score = score,
        .dateMs = 1000 + user,
        .writes = {BoardWrite{.boardKey = kBoard, .policy = WritePolicy::Replace, .extra = {}, .period = 0}}};
}

// Records a failure but still returns null, so callers assert on the result before using it. The
// database has to outlive the returned store.
std::unique_ptr<ScoreStore> Open(const PostgresDatabase& database, std::size_t connections = 4) {
    std::string error;
    auto store = OpenPostgresStore(database.ConnInfo(), error, connections);
    EXPECT_TRUE(store) << error;
    return store;
}

TEST(PostgresScoreStoreTest, ALostConnectionAnswersUnavailableOnceAndTheNextRequestReconnects) {
    ESGABUS_REQUIRE_POSTGRES();
    // With a single connection, the next request is certain to meet the one that was cut.
    auto store = Open(postgres, 1);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->Submit(MainUpload(1, 10)).ok());
    // The count leaves out the test's own session and is -1 if the query failed, so at least 1
    // means the store really lost its connection.
    ASSERT_GE(postgres.TerminateSessions(), 1);

    auto lost = store->Submit(MainUpload(2, 20));
    EXPECT_FALSE(lost.ok());
    EXPECT_NE(lost.error, "");
    // Sends the same upload again. Its 20 beats the stored 10, hence rank 1, and the board ends
    // with two entries: the one from before the cut and this one.
    auto again = store->Submit(MainUpload(2, 20));
    ASSERT_TRUE(again.ok()) << again.error;
    EXPECT_EQ(*again.value, 1);
    auto entries =
        store->Fetch(FetchQuery{.boardKey = kBoard, .skip = 0, .take = 10, .userName = std::nullopt});
    ASSERT_TRUE(entries.ok()) << entries.error;
    EXPECT_EQ(entries.value->size(), 2u);
}

TEST(PostgresScoreStoreTest, AServerThatCannotBeReachedIsReportedWithoutTheConnectionString) {
    ESGABUS_REQUIRE_POSTGRES();
    // The string names its own host and port, so the test database is not contacted;
    // connect_timeout bounds the wait.
    std::string error;
    // A port nothing listens on; the password must not come back in the error.
    auto store = OpenPostgresStore("host=127.0.0.1 port=1 password=hunter2 connect_timeout=2", error);
    EXPECT_FALSE(store);
    EXPECT_NE(error.find("cannot connect"), std::string::npos) << error;
    EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
}

TEST(PostgresScoreStoreTest, ReopeningKeepsTheBoardsAndANewerSchemaIsRefused) {
    ESGABUS_REQUIRE_POSTGRES();
    {
        // The inner scope closes the first store, so the entry found afterwards must come from the
        // database.
        auto store = Open(postgres);
        ASSERT_TRUE(store);
        ASSERT_TRUE(store->Submit(MainUpload(1, 42)).ok());
    }
    {
        auto reopened = Open(postgres);
        ASSERT_TRUE(reopened);
        auto entries =
            reopened->Fetch(FetchQuery{.boardKey = kBoard, .skip = 0, .take = 10, .userName = std::nullopt});
        ASSERT_TRUE(entries.ok());
        ASSERT_EQ(entries.value->size(), 1u);
        EXPECT_EQ((*entries.value)[0].score, 42);
    }
    EXPECT_EQ(postgres.Query("SELECT version FROM schema_version"),
              (std::vector<std::vector<std::string>>{{"1"}}));
    // Raises the stored version from 1 to 2, one above what the store itself wrote.
    postgres.Query("UPDATE schema_version SET version = version + 1");
    std::string error;
    EXPECT_FALSE(OpenPostgresStore(postgres.ConnInfo(), error));
    EXPECT_NE(error.find("newer"), std::string::npos) << error;
}

TEST(PostgresScoreStoreTest, ServicesStartingTogetherMigrateOnce) {
    ESGABUS_REQUIRE_POSTGRES();
    std::vector<std::unique_ptr<ScoreStore>> stores(4);
    std::vector<std::string> errors(stores.size());
    std::vector<std::thread> threads;
    // The vectors have their full size before the threads start and each thread writes only its
    // own slots, so no lock is needed; the results are read after the joins.
    for (std::size_t i = 0; i < stores.size(); ++i)
        threads.emplace_back([&, i] { stores[i] = OpenPostgresStore(postgres.ConnInfo(), errors[i], 1); });
    for (auto& thread : threads) thread.join();
    for (std::size_t i = 0; i < stores.size(); ++i) EXPECT_TRUE(stores[i]) << errors[i];
    // One row means the stores that came later found the schema in place and did not record it
    // again.
    EXPECT_EQ(postgres.Query("SELECT count(*) FROM schema_version"),
              (std::vector<std::vector<std::string>>{{"1"}}));
}

}  // namespace
}  // namespace leaderboard::server::testing
