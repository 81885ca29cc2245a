#pragma once
// A leaderboard client whose answers the test chooses: every fetch gets the entries (or the
// failure) set when it was made, every upload succeeds. Like the real client it answers
// only from Poll, no earlier than the second Poll after the request, and it records what it
// was asked.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "leaderboard/LeaderboardClient.hpp"

namespace game_testing {

class ScriptedLeaderboardClient final : public leaderboard::LeaderboardClient {
public:
    struct FetchCall {
        std::string boardKey;
        leaderboard::LeaderboardQuery query;
    };

    // What the next fetches answer: these entries, or, when `failure` is set, an empty array
    // followed by the failure text.
    std::vector<leaderboard::LeaderboardEntry> entries;
    std::optional<std::string> failure;
    std::string publicId = "c0ffee-own-installation";
    // What the next rewards requests answer (a failure as for fetches).
    leaderboard::RewardTable rewards;
    // Entries per board key, answered instead of `entries` for a fetch from that board.
    std::map<std::string, std::vector<leaderboard::LeaderboardEntry>> entriesByBoard;

    const std::vector<FetchCall>& fetches() const { return fetches_; }

    void Upload(const leaderboard::BoardConfig& /*board*/, const std::string& /*userName*/, int32_t /*score*/,
                UploadDone done, ErrorFn /*error*/, std::optional<std::string> /*extra*/) override {
        pending_.push_back({polls_ + 2, [done = std::move(done)] {
                                if (done) done(true);
                            }});
    }

    void Fetch(const leaderboard::BoardConfig& board, const leaderboard::LeaderboardQuery& query,
               FetchDone done, ErrorFn error) override {
        fetches_.push_back({board.publicKey, query});
        auto found = entriesByBoard.find(board.publicKey);
        pending_.push_back(
            {polls_ + 2, [answer = found != entriesByBoard.end() ? found->second : entries, failure = failure,
                          done = std::move(done), error = std::move(error)] {
                 if (failure) {
                     if (done) done({});
                     if (error) error(*failure);
                     return;
                 }
                 if (done) done(answer);
             }});
    }

    void FetchRewards(RewardsDone done, ErrorFn error) override {
        ++rewardRequests_;
        pending_.push_back({polls_ + 2, [answer = rewards, failure = failure, done = std::move(done),
                                         error = std::move(error)] {
                                if (failure) {
                                    if (done) done({});
                                    if (error) error(*failure);
                                    return;
                                }
                                if (done) done(answer);
                            }});
    }
    int rewardRequests() const { return rewardRequests_; }

    void Poll() override {
        ++polls_;
        std::vector<Pending> due;
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->duePoll <= polls_) {
                due.push_back(std::move(*it));
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& request : due) request.answer();
    }

    const std::string& PublicId() const override { return publicId; }

private:
    struct Pending {
        uint64_t duePoll;
        std::function<void()> answer;
    };
    uint64_t polls_ = 0;
    int rewardRequests_ = 0;
    std::vector<Pending> pending_;
    std::vector<FetchCall> fetches_;
};

}  // namespace game_testing
