#pragma once
// The leaderboard panel of the menu, with its two tabs and the weekly winners panel it opens,
// and the in-world board's rank row.
#include "engine/core/Prefab.hpp"

namespace engine {
class Button;
class Transform;
class World;
}  // namespace engine
class ItemRank;
class ShopMenuControl;

// A rank row `width` canvas units wide: dark text on light row colours (at least 4.5:1 on
// each of them and on the template's own).
engine::Prefab<ItemRank> RankRowPrefab(float width, float height, float fontSize);
// Builds both panels on the menu canvas; `open` (the menu's Leaderboard button) opens the
// leaderboard panel.
void AddLeaderboardPanels(engine::World& world, engine::Transform& canvas, ShopMenuControl& control,
                          engine::Button& open);
