// The shop against the real service on loopback, stored in SQLite (see OnlineAcceptance.hpp).
#include "leaderboard/OnlineAcceptance.hpp"

namespace online_acceptance {
namespace {

struct SqliteStorage {
    std::optional<std::string> Unavailable() const { return std::nullopt; }
    std::vector<std::string> Open(const std::filesystem::path& dir) const {
        return {"--db", (dir / "service.db").string()};
    }
};

INSTANTIATE_TYPED_TEST_SUITE_P(Sqlite, OnlineAcceptanceTest, SqliteStorage);

}  // namespace
}  // namespace online_acceptance
