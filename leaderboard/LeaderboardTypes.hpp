#pragma once
// The plain records the leaderboard client and its service exchange. No behaviour here: the
// client, the store and the transports all speak in these values.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace leaderboard {

// One entry of a board as a fetch returns it.
struct LeaderboardEntry {
    std::string userName;  // the name given at upload
    int32_t score = 0;
    uint64_t date = 0;   // upload time, Unix seconds (UTC)
    std::string extra;   // text stored with the upload; empty when it carried none
    int32_t rank = 0;    // place on the whole board over the fetched period, 1 being the best
    std::string userId;  // public id of the uploading installation (see Identity)
};

// Which uploads a fetch counts, by upload date in UTC. Weeks begin on Monday.
enum class TimePeriod { AllTime, Today, ThisWeek, ThisMonth };

struct LeaderboardQuery {
    int32_t skip = 0;   // entries passed over from the top; negative counts as 0
    int32_t take = 20;  // at most this many entries; 0 or negative gives none
    std::optional<std::string> userName = std::nullopt;  // exact, case-sensitive name filter; none means all
    TimePeriod period = TimePeriod::AllTime;
};

// One reward of a weekly place, as the service's rewards table gives it.
struct Reward {
    std::string name;
    int32_t amount = 0;
};
// The rewards of place 1, 2, ... of a week, in place order; a place may have none.
using RewardTable = std::vector<std::vector<Reward>>;

// A board as the game addresses it: a display name for log lines and the key the service
// knows it by (64 lowercase hexadecimal characters).
struct BoardConfig {
    std::string name;
    std::string publicKey;
};

}  // namespace leaderboard
