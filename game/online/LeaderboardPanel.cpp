/*
 * ChangeCategory stores the category, locks both buttons, clears the old rows, shows the loading
 * panel and starts a fetch. The reply arrives in OnLoaded or OnError, which unlock the other
 * category's button and hide the loading panel. isAlltimeCategory ties the two halves together: it
 * picks the board for the request, decides whether the reply is filtered and selects the button to
 * unlock.
 */
#include "game/online/LeaderboardPanel.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Button.hpp"
#include "game/core/Helper.hpp"
#include "game/online/ItemRank.hpp"
#include "game/online/LeaderboardService.hpp"

namespace {
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* go = object.get()) go->SetActive(active);
}
void SetInteractable(const engine::Ref<engine::Button>& button, bool interactable) {
    if (engine::Button* b = button.get()) b->interactable = interactable;
}
}  // namespace

// Each activation starts on the weekly board, whichever category was shown last.
void LeaderboardPanel::OnEnable() { ChangeCategory(false); }

void LeaderboardPanel::Start() {
    // The listeners hold a Ref and not a plain pointer, so a click after the panel is destroyed
    // does nothing.
    engine::Ref<LeaderboardPanel> self(this);
    if (engine::Button* weekly = buttonWeekly.get())
        weekly->onClick.AddListener([self] {
            if (LeaderboardPanel* panel = self.get()) panel->ChangeCategory(false);
        });
    if (engine::Button* alltime = buttonAlltime.get())
        alltime->onClick.AddListener([self] {
            if (LeaderboardPanel* panel = self.get()) panel->ChangeCategory(true);
        });
}

void LeaderboardPanel::ChangeCategory(bool selectAlltime) {
    isAlltimeCategory = selectAlltime;
    // Both buttons stay off while the fetch runs. A click in between would change
    // isAlltimeCategory, and OnLoaded would then treat the first reply as the other category's.
    SetInteractable(buttonWeekly, false);
    SetInteractable(buttonAlltime, false);
    RefreshLeaderboard();
}

void LeaderboardPanel::RefreshLeaderboard() {
    ClearLeaderboard();
    SetActive(panelNoData, false);
    gameObject().SetActive(true);
    SetActive(loadingPanel, true);
    LoadLeaderboard();
}

void LeaderboardPanel::ShowLoading(bool state) { SetActive(loadingPanel, state); }

void LeaderboardPanel::ClearLeaderboard() { ItemRank::ClearRows(leaderboardParent.get()); }

void LeaderboardPanel::LoadLeaderboard() {
    LeaderboardService* service = LeaderboardService::Current();
    if (!service) {
        engine::Log::Error("Leaderboard: no client installed; the leaderboard panel is not loaded");
        return;
    }
    const leaderboard::BoardSet& boards = service->boards();
    // Weekly scores alternate between two boards by the week's parity: week 15 reads the odd
    // board, week 16 the even one.
    const leaderboard::BoardConfig& board =
        isAlltimeCategory ? boards.allTime
                          : (Helper::GetCurrentWeekOfYear() % 2 != 0 ? boards.weeklyOdd : boards.weeklyEven);
    leaderboard::LeaderboardQuery query;
    query.skip = 0;
    query.take = countDataShowed;
    engine::Ref<LeaderboardPanel> self(this);
    service->client().Fetch(
        board, query,
        [self](const std::vector<leaderboard::LeaderboardEntry>& entries) {
            if (LeaderboardPanel* panel = self.get()) panel->OnLoaded(entries);
        },
        [self](const std::string& error) {
            if (LeaderboardPanel* panel = self.get()) panel->OnError(error);
        });
}

void LeaderboardPanel::OnLoaded(const std::vector<leaderboard::LeaderboardEntry>& entries) {
    // The emptiness test below uses the filtered list, so a weekly reply holding only other weeks'
    // entries shows the no-data panel.
    const std::vector<leaderboard::LeaderboardEntry> shown =
        isAlltimeCategory ? entries : FilterByCurrentWeek(entries);
    if (!shown.empty())
        DisplayEntries(shown);
    else
        SetActive(panelNoData, true);
    SetButtonCategory();
    SetActive(loadingPanel, false);
}

std::vector<leaderboard::LeaderboardEntry> LeaderboardPanel::FilterByCurrentWeek(
    const std::vector<leaderboard::LeaderboardEntry>& entries) {
    // Read again, not remembered from the request: across a change of week the answer is
    // filtered by the new week's number.
    const std::string week = std::to_string(Helper::GetCurrentWeekOfYear());
    std::vector<leaderboard::LeaderboardEntry> kept;
    // One board serves every second week, so entries from week 14 can still be on it in week 16;
    // the week text in `extra` tells them apart. Filtering comes after the fetch, so fewer rows
    // than countDataShowed may remain.
    for (const auto& entry : entries)
        if (entry.extra == week) kept.push_back(entry);
    return kept;
}

void LeaderboardPanel::DisplayEntries(const std::vector<leaderboard::LeaderboardEntry>& entries) {
    ItemRank::AddRows(leaderboardParent.get(), itemRankPrefab, entries);
}

void LeaderboardPanel::SetButtonCategory() {
    // The shown category's button stays off: after a weekly load only the all-time button can be
    // pressed.
    SetInteractable(buttonWeekly, isAlltimeCategory);
    SetInteractable(buttonAlltime, !isAlltimeCategory);
}

// Ends the load as OnLoaded does, so the player can still switch category after a failure. The
// no-data panel stays hidden, because a failed fetch does not mean an empty board.
void LeaderboardPanel::OnError(const std::string& error) {
    engine::Log::Error(error);
    SetButtonCategory();
    SetActive(loadingPanel, false);
}
