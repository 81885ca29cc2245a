#pragma once
// The rules every ScoreStore backend keeps, as one parameterised suite. A backend's test file
// instantiates it with a factory:
//
//   INSTANTIATE_TEST_SUITE_P(Sqlite, ScoreStoreConformance,
//                            ::testing::Values(StoreFactory{"Sqlite", MakeSqliteStore}),
//                            StoreFactoryName);
//
// The factory gets a fresh empty directory for the test and returns a store over empty
// storage, or null with `skipReason` set when the backend cannot run on this machine (the
// test is then skipped with that reason).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "leaderboard/server/ScoreStore.hpp"

namespace leaderboard::server::testing {

struct StoreFactory {
    std::string name;
    std::function<std::unique_ptr<ScoreStore>(const std::filesystem::path& dir, std::string& skipReason)>
        make;
};

inline std::string StoreFactoryName(const ::testing::TestParamInfo<StoreFactory>& info) {
    return info.param.name;
}

class ScoreStoreConformance : public ::testing::TestWithParam<StoreFactory> {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path dir_;
    std::unique_ptr<ScoreStore> store_;
};

}  // namespace leaderboard::server::testing
