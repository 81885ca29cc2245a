// The shop against the real service on loopback, stored in PostgreSQL (see
// OnlineAcceptance.hpp); ctest runs it inside a throwaway cluster (with_postgres.sh).
#include "leaderboard/OnlineAcceptance.hpp"
#include "leaderboard/postgres/PostgresDatabase.hpp"

namespace online_acceptance {
namespace {

struct PostgresStorage {
    std::optional<std::string> Unavailable() const {
        return leaderboard::testing::PostgresDatabase::Unavailable();
    }
    std::vector<std::string> Open(const std::filesystem::path&) {
        database = std::make_unique<leaderboard::testing::PostgresDatabase>();
        EXPECT_EQ(database->Error(), "");
        return {"--postgres", database->ConnInfo()};
    }
    std::unique_ptr<leaderboard::testing::PostgresDatabase> database;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Postgres, OnlineAcceptanceTest, PostgresStorage);

}  // namespace
}  // namespace online_acceptance
