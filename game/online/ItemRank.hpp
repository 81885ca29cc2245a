#pragma once
// One leaderboard row: rank, name and score, with the own row and the top three coloured.
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"
#include "leaderboard/LeaderboardTypes.hpp"

namespace engine {
class Image;
class Text;
}  // namespace engine

class ItemRank : public engine::Component {
public:
    engine::Ref<engine::Image> background;  // none: the row's colours are never touched
    engine::Ref<engine::Text> textRank;
    engine::Ref<engine::Text> textName;
    engine::Ref<engine::Text> textScore;
    // 0: the player's own row; 1, 2, 3: ranks 1, 2 and 3.
    std::vector<engine::Color> listColor;

    void Set(int rank, const std::string& name, int score, bool isPlayer);

    // Destroys every row below `parent` (deferred: they go at the end of the frame).
    static void ClearRows(engine::Transform* parent);
    // One copy of `prefab` per entry below `parent`, in order, filled with the entry's rank,
    // name, score and own-entry test.
    static void AddRows(engine::Transform* parent, const engine::Prefab<ItemRank>& prefab,
                        const std::vector<leaderboard::LeaderboardEntry>& entries);

private:
    void SetBackground(int rankInt, bool isPlayer);
    static std::string GetSuffix(int rankInt);
};
