/*
 * Runs the board as one cycle: clear the rows, show the loading panel, fetch, then show rows, the
 * no-data panel or an error toast. Initialize and the refresh control both enter through
 * RefreshLeaderboard. The answer comes back later through callbacks, which end the loading state.
 */
#include "game/online/PapanLeaderboard.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/core/CoreManager.hpp"
#include "game/online/ItemRank.hpp"
#include "game/online/LeaderboardService.hpp"
#include "game/ui/PanelNotification.hpp"

engine::Ref<PapanLeaderboard> PapanLeaderboard::Instance;

namespace {
// Does nothing when the core manager or its notification panel is absent.
void Toast(const std::string& message, float duration) {
    CoreManager* core = CoreManager::Instance.get();
    if (PanelNotification* toast = core ? core->panelNotification.get() : nullptr)
        toast->ShowNotif(message, duration);
}

void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
    if (engine::GameObject* go = object.get()) go->SetActive(active);
}
}  // namespace

void PapanLeaderboard::Awake() { Instance = this; }

void PapanLeaderboard::Initialize() { RefreshLeaderboard(); }

void PapanLeaderboard::RefreshLeaderboard() {
    // Rows and the no-data panel of the last answer go before the fetch, because OnLoaded only
    // adds rows or shows that panel and never undoes either.
    ClearLeaderboard();
    SetActive(panelNoData, false);
    // Also turns on the board's own object, so a refresh brings back a hidden board.
    gameObject().SetActive(true);
    SetActive(loadingPanel, true);
    LoadLeaderboard();
}

void PapanLeaderboard::ButtonRefreshRank() {
    Toast("Memuat Ulang Papan Leaderboard...", 1);
    RefreshLeaderboard();
}

void PapanLeaderboard::ShowLoading(bool state) { SetActive(loadingPanel, state); }

void PapanLeaderboard::ClearLeaderboard() { ItemRank::ClearRows(leaderboardParent.get()); }

void PapanLeaderboard::LoadLeaderboard() {
    LeaderboardService* service = LeaderboardService::Current();
    if (!service) {
        engine::Log::Error("Leaderboard: no client installed; the board is not loaded");
        return;
    }
    leaderboard::LeaderboardQuery query;
    query.skip = 0;
    query.take = countDataShowed;
    // The answer may arrive after the board is gone, so the callbacks hold a Ref and test it
    // instead of capturing this.
    engine::Ref<PapanLeaderboard> self(this);
    service->client().Fetch(
        service->boards().main, query,
        [self](const std::vector<leaderboard::LeaderboardEntry>& entries) {
            if (PapanLeaderboard* board = self.get()) board->OnLoaded(entries);
        },
        [self](const std::string& error) {
            if (PapanLeaderboard* board = self.get()) board->OnError(error);
        });
}

void PapanLeaderboard::OnLoaded(const std::vector<leaderboard::LeaderboardEntry>& entries) {
    if (!entries.empty())
        DisplayEntries(entries);
    else
        SetActive(panelNoData, true);
    // Reached with and without entries, so an empty answer ends the loading state too.
    SetActive(loadingPanel, false);
}

void PapanLeaderboard::DisplayEntries(const std::vector<leaderboard::LeaderboardEntry>& entries) {
    ItemRank::AddRows(leaderboardParent.get(), itemRankPrefab, entries);
}

// The player sees a fixed message and the error text is dropped. The rows were already cleared by
// the refresh.
void PapanLeaderboard::OnError(const std::string& /*error*/) {
    Toast("Gagal Mengambil Data Leaderboard.", 1);
    SetActive(loadingPanel, false);
}
