/*
 * Turns the body or query of a leaderboard request into a checked store call, and the store's
 * answer into a status with a JSON body. An upload is parsed, validated, charged to its identity's
 * quota and expanded by PlanWrites into board writes that go to the store as one submission. A
 * fetch normalises its query first, then answers from the reply cache when the store reports a
 * generation, and from the store otherwise. Boards, readable keys and the rewards body are set in
 * the constructor and only read afterwards, while the rate limiters and the cache change during
 * requests and hold their own locks.
 */
#include "leaderboard/server/LeaderboardService.hpp"

#include <charconv>
#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/platform/Culture.hpp"
#include "leaderboard/Identity.hpp"
#include "leaderboard/Validation.hpp"

namespace leaderboard::server {
namespace {

using nlohmann::json;

constexpr int32_t kMaxTake = 100;
constexpr int32_t kDefaultTake = 20;

// The replace handler puts U+FFFD where a string holds invalid UTF-8; the default handler would
// throw in the middle of a reply.
std::string Dump(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

// The body as a JSON object, or nullopt when it is not one.
std::optional<json> ParseObject(std::string_view body) {
    // With exceptions turned off, malformed text comes back as a discarded value, so bad input
    // stays an ordinary 400.
    json value = json::parse(body.begin(), body.end(), nullptr, false);
    if (value.is_discarded() || !value.is_object()) return std::nullopt;
    return value;
}

// The string member `key`, or the reason it is missing or not a string.
std::optional<std::string> StringMember(const json& object, const char* key, std::string& out) {
    auto found = object.find(key);
    if (found == object.end()) return std::string(key) + " is missing";
    if (!found->is_string()) return std::string(key) + " must be a string";
    out = found->get<std::string>();
    return std::nullopt;
}

// Parses a whole decimal query value into `out`; false when it is not one that fits.
bool ParseInt(const std::string& text, int32_t& out) {
    // from_chars stops at the first character that does not fit, hence the test that it reached
    // the end: "12x" parses 12 but is refused. A leading space or plus sign is refused too, as is
    // a number beyond 32 bits, while "-5" passes and is left to the caller to clamp.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// Null means the parameter is absent, which differs from empty: "skip=" reaches ParseInt and is
// refused, while "name=" counts as no filter. The pointer refers into `params`.
const std::string* Param(const std::multimap<std::string, std::string>& params, const char* name) {
    auto found = params.find(name);
    return found == params.end() ? nullptr : &found->second;
}

Reply StorageFailed(const std::string& what, const std::string& why) {
    engine::Log::Error("Service: storage failed during " + what + ": " + why);
    return LeaderboardService::Error(503, "storage unavailable");
}

}  // namespace

// The uploaded board must stay first, because PostgresScoreStore::Submit reports the rank from the
// first write. That write replaces the player's entry whatever the score; the mirrors keep the
// best one.
std::vector<BoardWrite> PlanWrites(const BoardConfig& board, int64_t nowMs) {
    std::vector<BoardWrite> writes;
    writes.push_back(
        BoardWrite{.boardKey = board.key, .policy = WritePolicy::Replace, .extra = {}, .period = 0});
    if (!board.allTime.empty()) {
        writes.push_back(
            BoardWrite{.boardKey = board.allTime, .policy = WritePolicy::KeepBest, .extra = {}, .period = 0});
    }
    // Floor division, so an instant before 1970 still lands on its own second.
    const std::time_t seconds = static_cast<std::time_t>(nowMs / 1000 - (nowMs % 1000 < 0 ? 1 : 0));
    const engine::Culture::LocalDate date = engine::Culture::LocalDateAt(seconds);
    const int week = engine::Culture::WeekOfYear(date);
    // 1 to 3 January can still be week 52 or 53 of the year before; the period key counts
    // weeks in order across years (week 53 of 2024 before week 1 of 2025).
    const int weekYear = (date.month == 1 && week >= 52) ? date.year - 1 : date.year;
    const std::string& weekly = week % 2 == 0 ? board.weeklyEven : board.weeklyOdd;
    if (!weekly.empty()) {
        // Period is year * 100 + week, so week 53 of 2024 gives 202453 and week 1 of 2025 gives
        // 202501. Both weeks are odd and share a board, and only the larger period tells the store
        // that the older entries are stale. The other boards use period 0, for which WriteBoard
        // purges nothing.
        writes.push_back(BoardWrite{.boardKey = weekly,
                                    .policy = WritePolicy::KeepBest,
                                    .extra = std::to_string(week),
                                    .period = static_cast<int64_t>(weekYear) * 100 + week});
    }
    return writes;
}

// A window opens at a key's first event, not on a clock boundary. With a limit of 3 per minute,
// events at 0, 10 and 20 seconds pass, one at 30 is refused, and one at 60 opens a new window.
bool RateLimiter::Allow(const std::string& key, std::chrono::steady_clock::time_point now) {
    if (limit_ <= 0) return true;
    std::lock_guard lock(mutex_);
    // Forget closed windows now and then, so one-off addresses do not pile up.
    if (now - lastSweep_ > window_ * 10) {
        // Only windows that the next event would restart anyway are erased, so a sweep never
        // changes an answer.
        std::erase_if(windows_, [&](const auto& item) { return now - item.second.start >= window_; });
        lastSweep_ = now;
    }
    // A new key gets a zero count here, which the next test treats as a window still to be opened.
    Window& w = windows_[key];
    if (w.count == 0 || now - w.start >= window_) {
        w.start = now;
        w.count = 0;
    }
    // A refused event is not counted and does not move the start, so a client that keeps retrying
    // is still let in when the window ends.
    if (w.count >= limit_) return false;
    ++w.count;
    return true;
}

// Lookups share the lock and can run side by side. The body is returned as a copy, since a Keep
// may replace the entry once the lock is released.
std::optional<std::string> ReplyCache::Find(const std::string& query, uint64_t generation) const {
    std::shared_lock lock(mutex_);
    auto found = kept_.find(query);
    if (found == kept_.end() || found->second.generation != generation) return std::nullopt;
    return found->second.body;
}

void ReplyCache::Keep(const std::string& query, uint64_t generation, const std::string& body) {
    std::unique_lock lock(mutex_);
    auto found = kept_.find(query);
    if (found != kept_.end()) {
        // A slower reader of an older generation must not put its reply back over a newer one.
        if (found->second.generation <= generation) found->second = Kept{generation, body};
        return;
    }
    // Only a new query can grow the map, so room is made here and not on replacement. If 1024
    // replies are all of the current generation, the first pass frees nothing and the whole cache
    // is emptied.
    if (kept_.size() >= kMaxReplies) {
        std::erase_if(kept_, [&](const auto& item) { return item.second.generation < generation; });
        if (kept_.size() >= kMaxReplies) kept_.clear();
    }
    kept_.emplace(query, Kept{generation, body});
}

LeaderboardService::LeaderboardService(const ServiceConfig& config, ScoreStore& store, Clock clock)
    : store_(store),
      clock_(std::move(clock)),
      boards_(config.boards),
      uploadsPerIdentity_(config.limits.uploadsPerIdentityPerMinute, std::chrono::minutes(1)),
      requestsPerAddress_(config.limits.requestsPerAddressPerSecond, std::chrono::seconds(1)) {
    for (const BoardConfig& board : boards_) {
        for (const std::string* key : {&board.key, &board.allTime, &board.weeklyEven, &board.weeklyOdd}) {
            // An empty key means the board has no such mirror; leaving it out keeps an empty board
            // name unknown.
            if (!key->empty()) readable_.insert(*key);
        }
    }
    json places = json::array();
    for (const auto& place : config.rewards) {
        // Starting from an explicit array makes a place without rewards come out as [] instead of
        // null.
        json items = json::array();
        for (const RewardItem& item : place) {
            items.push_back({{"rewardName", item.rewardName}, {"amountReward", item.amountReward}});
        }
        places.push_back(std::move(items));
    }
    rewardsBody_ = Dump(json{{"places", places}});
}

Reply LeaderboardService::Error(int status, std::string_view message) {
    return Reply{status, Dump(json{{"error", message}})};
}

// Matches only the boards' own keys, not their mirrors. The pointer stays valid for the service's
// lifetime because boards_ is not changed after construction.
const BoardConfig* LeaderboardService::WritableBoard(std::string_view key) const {
    for (const BoardConfig& board : boards_) {
        if (board.key == key) return &board;
    }
    return nullptr;
}

Reply LeaderboardService::Upload(std::string_view boardKey, std::string_view body) {
    const BoardConfig* board = WritableBoard(boardKey);
    if (!board) {
        if (readable_.count(boardKey))
            return Error(403, "board is filled by the service and cannot be uploaded to");
        return Error(404, "unknown board");
    }
    auto request = ParseObject(body);
    if (!request) return Error(400, "body is not a JSON object");
    std::string secret;
    std::string name;
    // StringMember and the problem checks return a value when something is wrong, so a filled
    // optional is the refusal text.
    if (auto problem = StringMember(*request, "secret", secret)) return Error(400, *problem);
    if (!IsValidSecret(secret)) return Error(400, "secret must be 64 lowercase hex characters");
    if (auto problem = StringMember(*request, "name", name)) return Error(400, *problem);
    if (auto problem = UserNameProblem(name)) return Error(400, *problem);
    auto score = request->find("score");
    if (score == request->end()) return Error(400, "score is missing");
    if (!score->is_number_integer()) return Error(400, "score must be a whole number");
    // The parser stores non-negative integers as unsigned. Reading 18446744073709551615 as int64_t
    // would give -1, so such values are compared unsigned before any narrowing.
    const bool inRange = score->is_number_unsigned()
                             ? score->get<uint64_t>() <= static_cast<uint64_t>(kMaxScore)
                             : IsValidScore(score->get<int64_t>());
    if (!inRange) return Error(400, "score is out of range");

    auto userId = Identity::PublicIdOf(secret);
    secret.assign(secret.size(), '0');
    if (!userId) return StorageFailed("upload", "cannot hash the secret");
    // Quota is spent only once the request is valid, so a malformed upload costs nothing, but one
    // that then fails in the store still counts.
    if (!uploadsPerIdentity_.Allow(*userId, std::chrono::steady_clock::now())) {
        return Error(429, "too many uploads from this installation; wait a minute");
    }
    // The clock is read once, so the entry's date and its week come from the same instant even at
    // a week's turn.
    const int64_t now = clock_();
    // The qualifier is needed because inside this class plain Upload names the method.
    server::Upload upload{.userId = *userId,
                          .userName = std::move(name),
                          .score = static_cast<int32_t>(score->get<int64_t>()),
                          .dateMs = now,
                          .writes = PlanWrites(*board, now)};
    auto rank = store_.Submit(upload);
    if (!rank.ok()) return StorageFailed("upload", rank.error);
    return Reply{200, Dump(json{{"rank", *rank.value}})};
}

Reply LeaderboardService::Fetch(std::string_view boardKey,
                                const std::multimap<std::string, std::string>& params) {
    if (!readable_.count(boardKey)) return Error(404, "unknown board");
    FetchQuery query{
        .boardKey = std::string(boardKey), .skip = 0, .take = kDefaultTake, .userName = std::nullopt};
    if (const std::string* skip = Param(params, "skip")) {
        if (!ParseInt(*skip, query.skip)) return Error(400, "skip must be a whole number");
        query.skip = std::max(query.skip, 0);
    }
    if (const std::string* take = Param(params, "take")) {
        if (!ParseInt(*take, query.take)) return Error(400, "take must be a whole number");
        // An out-of-range page size is adjusted, not refused: 0 becomes 1 and 500 becomes 100.
        query.take = std::clamp(query.take, 1, kMaxTake);
    }
    if (const std::string* name = Param(params, "name"); name && !name->empty()) {
        if (auto problem = UserNameProblem(*name)) return Error(400, *problem);
        query.userName = *name;
    }
    // The generation is read before the fetch, so a reply kept under it holds at least every
    // write it stands for.
    const std::optional<uint64_t> generation = store_.Generation();
    std::string asked;
    if (generation) {
        // The key is built from the clamped values, so take=500 and take=100 share one reply. The
        // name comes last because it is the free text, after numbers that hold no spaces.
        asked = query.boardKey + ' ' + std::to_string(query.skip) + ' ' + std::to_string(query.take) + ' ' +
                query.userName.value_or("");
        if (auto body = fetchReplies_.Find(asked, *generation)) return Reply{200, std::move(*body)};
    }
    auto entries = store_.Fetch(query);
    if (!entries.ok()) return StorageFailed("fetch", entries.error);
    json list = json::array();
    for (const ScoreEntry& e : *entries.value) {
        list.push_back({{"name", e.userName},
                        {"score", e.score},
                        {"date", e.dateMs},
                        {"extra", e.extra},
                        {"rank", e.rank},
                        {"userId", e.userId}});
    }
    Reply reply{200, Dump(json{{"entries", std::move(list)}})};
    // Failed fetches have returned by now, so only good replies are kept. PostgresScoreStore
    // reports no generation, and with it the cache stays unused.
    if (generation) fetchReplies_.Keep(asked, *generation, reply.body);
    return reply;
}

Reply LeaderboardService::Feedback(std::string_view body) {
    auto request = ParseObject(body);
    if (!request) return Error(400, "body is not a JSON object");
    std::string name;
    std::string feedback;
    // The name member must be present even when it is empty; leaving it out is a 400.
    if (auto problem = StringMember(*request, "name", name)) return Error(400, *problem);
    // The form may be sent before a name is chosen; any name given follows the name rule.
    if (!name.empty()) {
        if (auto problem = UserNameProblem(name)) return Error(400, *problem);
    }
    if (auto problem = StringMember(*request, "feedback", feedback)) return Error(400, *problem);
    if (auto problem = FeedbackProblem(feedback)) return Error(400, *problem);
    auto stored = store_.AddFeedback(name, feedback, clock_());
    if (!stored.ok()) return StorageFailed("feedback", stored.error);
    return Reply{202, "{}"};
}

Reply LeaderboardService::Rewards() const { return Reply{200, rewardsBody_}; }

// Does not touch the store, so it shows that the service answers, not that the storage works.
Reply LeaderboardService::Health() const { return Reply{200, R"({"ok":true})"}; }

// No method of this class calls it, so the caller has to ask before routing a request. It uses the
// steady clock instead of clock_, so changes to the system time do not disturb the windows.
bool LeaderboardService::AllowRequest(const std::string& address) {
    return requestsPerAddress_.Allow(address, std::chrono::steady_clock::now());
}

}  // namespace leaderboard::server
