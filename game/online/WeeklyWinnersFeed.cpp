/*
 * Gathers last week's winners and the rewards table from two independent requests and hands them
 * on as matching lists. Load resets the state and sends both requests; either answer may come
 * first, and ShowWhenBothAnswered acts only once both are stored. A request number ties the
 * answers to the Load that asked for them.
 */
#include "game/online/WeeklyWinnersFeed.hpp"

#include <algorithm>
#include <chrono>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Culture.hpp"
#include "game/online/ItemRank.hpp"
#include "game/online/LeaderboardService.hpp"
#include "game/online/PanelLeaderboardReward.hpp"

namespace {
// Going through a day count carries across months and years: 2 March less 3 days is 27 February in
// a common year.
engine::Culture::LocalDate DaysBefore(const engine::Culture::LocalDate& date, int days) {
    using namespace std::chrono;
    const year_month_day back{
        sys_days(year_month_day{year{date.year}, month{static_cast<unsigned>(date.month)},
                                day{static_cast<unsigned>(date.day)}}) -
        std::chrono::days{days}};
    return {static_cast<int>(back.year()), static_cast<int>(static_cast<unsigned>(back.month())),
            static_cast<int>(static_cast<unsigned>(back.day()))};
}
}  // namespace

// Steps back a day at a time until the week number changes, instead of subtracting 1, so a change
// of year needs no special case.
int WeeklyWinnersFeed::PreviousWeekOfYear() {
    const engine::Culture::LocalDate today = engine::Culture::TodayLocal();
    const int week = engine::Culture::WeekOfYear(today);
    // A week lasts at most seven days (week 53 and the first week 1 may be shorter).
    for (int back = 1; back <= 7; ++back) {
        const int earlier = engine::Culture::WeekOfYear(DaysBefore(today, back));
        if (earlier != week) return earlier;
    }
    return week;
}

void WeeklyWinnersFeed::OnEnable() { Load(); }

void WeeklyWinnersFeed::Load() {
    // Each Load takes a new number, and the callbacks compare their copy with request_, so a late
    // answer cannot mix with newer data.
    const int request = ++request_;
    // Both must be emptied, or the first new answer would be paired with the other list from the
    // previous Load.
    entries_.reset();
    rewards_.reset();
    if (PanelLeaderboardReward* rewards = panel.get()) {
        // ShowWeeklyWinners only adds rows, so the old ones are removed here.
        ItemRank::ClearRows(rewards->leaderboardParent.get());
        if (engine::GameObject* noData = rewards->panelNoData.get()) noData->SetActive(false);
    }
    if (engine::GameObject* loading = loadingPanel.get()) loading->SetActive(true);

    LeaderboardService* service = LeaderboardService::Current();
    if (!service) {
        engine::Log::Error("Leaderboard: no client installed; the weekly winners are not loaded");
        return;
    }
    const int week = PreviousWeekOfYear();
    const leaderboard::BoardSet& boards = service->boards();
    leaderboard::LeaderboardQuery query;
    query.take = countDataShowed;
    engine::Ref<WeeklyWinnersFeed> self(this);
    const std::string weekText = std::to_string(week);
    // Week 12 reads the even board and keeps the entries whose extra is "12". The filter runs
    // after the fetch, so fewer than countDataShowed entries may remain.
    service->client().Fetch(
        week % 2 != 0 ? boards.weeklyOdd : boards.weeklyEven, query,
        [self, request, weekText](const std::vector<leaderboard::LeaderboardEntry>& entries) {
            WeeklyWinnersFeed* feed = self.get();
            if (!feed || request != feed->request_) return;
            std::vector<leaderboard::LeaderboardEntry> kept;
            for (const auto& entry : entries)
                if (entry.extra == weekText) kept.push_back(entry);
            feed->entries_ = std::move(kept);
            feed->ShowWhenBothAnswered();
        },
        [](const std::string& error) { engine::Log::Error(error); });
    service->client().FetchRewards(
        [self, request](const leaderboard::RewardTable& table) {
            WeeklyWinnersFeed* feed = self.get();
            if (!feed || request != feed->request_) return;
            feed->rewards_ = table;
            feed->ShowWhenBothAnswered();
        },
        [](const std::string& error) { engine::Log::Error(error); });
}

void WeeklyWinnersFeed::ShowWhenBothAnswered() {
    // An unset optional means not answered yet; an answer with no entries or no rewards is set and
    // counts.
    if (!entries_ || !rewards_) return;
    if (engine::GameObject* loading = loadingPanel.get()) loading->SetActive(false);
    PanelLeaderboardReward* target = panel.get();
    if (!target) return;
    // One winner per rewarded place; without a rewards table, the best few.
    const size_t places =
        rewards_->empty() ? static_cast<size_t>(std::max(0, countWinners)) : rewards_->size();
    // With rewards for 5 places and 3 entries, 3 winners are shown. The max above keeps a negative
    // countWinners from turning into a huge size_t.
    const size_t count = std::min(places, entries_->size());
    std::vector<std::optional<WeeklyWinnerData>> winners;
    std::vector<RewardItemRank> listReward;
    for (size_t i = 0; i < count; ++i) {
        const leaderboard::LeaderboardEntry& entry = (*entries_)[i];
        // The place is the position among the kept entries, starting at 1, so it relies on the
        // order in which the board delivered them.
        winners.push_back(WeeklyWinnerData{static_cast<int32_t>(i + 1), entry.userName, entry.score});
        RewardItemRank place;
        // Without a table the place stays empty but is still added, because ShowWeeklyWinners
        // needs a rewards element for every row.
        if (i < rewards_->size())
            for (const leaderboard::Reward& reward : (*rewards_)[i])
                place.rewards.push_back({reward.name, reward.amount});
        listReward.push_back(std::move(place));
    }
    // With no entries kept, winners is empty and the panel shows its no-data object.
    target->ShowWeeklyWinners(winners, listReward);
}
