/*
 * Fills single leaderboard rows and manages the set of rows under a parent: ClearRows empties it,
 * AddRows creates and fills one row per entry. The player's own row shows the name stored in the
 * preferences, not the entry's.
 */
#include "game/online/ItemRank.hpp"

#include "engine/platform/Application.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/Helper.hpp"
#include "game/core/PrefKeys.hpp"
#include "game/online/LeaderboardService.hpp"

void ItemRank::Set(int rank, const std::string& name, int score, bool isPlayer) {
    if (engine::Text* label = textName.get())
        label->setText(isPlayer ? engine::PlayerPrefs::GetString(PrefKeys::PlayerName, "") : name);
    SetBackground(rank, isPlayer);
    if (engine::Text* label = textRank.get()) label->setText(std::to_string(rank));
    if (engine::Text* label = textScore.get())
        label->setText("Rp" + Helper::TurnToIDRValue(static_cast<int32_t>(score)));
}

void ItemRank::SetBackground(int rankInt, bool isPlayer) {
    engine::Image* image = background.get();
    if (!image) return;
    // The own row wins over the rank: the player at rank 2 gets colour 0. listColor.size() stands
    // for "no colour", so rank 4 fails the check below and the image keeps its look, as it does
    // when the list is too short.
    size_t index =
        isPlayer ? 0 : (rankInt >= 1 && rankInt <= 3 ? static_cast<size_t>(rankInt) : listColor.size());
    if (index < listColor.size()) image->color = listColor[index];
}

std::string ItemRank::GetSuffix(int rankInt) {
    switch (rankInt) {
        case 1: return "st";
        case 2: return "nd";
        case 3: return "rd";
        default: return "th";
    }
}

void ItemRank::ClearRows(engine::Transform* parent) {
    if (!parent) return;
    // Rows added in the same frame sit beside the old ones until the frame ends.
    for (engine::Transform* row : parent->children()) parent->gameObject().world().Destroy(row->gameObject());
}

void ItemRank::AddRows(engine::Transform* parent, const engine::Prefab<ItemRank>& prefab,
                       const std::vector<leaderboard::LeaderboardEntry>& entries) {
    LeaderboardService* service = LeaderboardService::Current();
    // The service is needed to tell which entry is the player's own, so without it no rows are
    // made.
    if (!parent || !prefab || !service) return;
    for (const auto& entry : entries) {
        ItemRank* row = engine::Instantiate(prefab, parent);
        row->Set(entry.rank, entry.userName, entry.score, service->client().IsOwnEntry(entry));
    }
}
