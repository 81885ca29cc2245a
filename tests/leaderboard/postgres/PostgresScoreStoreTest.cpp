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
    ~StoreWithDatabase() override { store_.reset(); }

    StoreResult<int32_t> Submit(const Upload& upload) override { return store_->Submit(upload); }
    StoreResult<std::vector<ScoreEntry>> Fetch(const FetchQuery& query) override {
        return store_->Fetch(query);
    }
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
    std::unique_ptr<PostgresDatabase> database_;
    std::unique_ptr<ScoreStore> store_;
};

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

}  // namespace
}  // namespace leaderboard::server::testing
