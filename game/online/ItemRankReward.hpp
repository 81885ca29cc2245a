#pragma once
// One weekly winner's row: place, name, score and the rewards of the place; the own row takes
// its own background colour and announces the reward claim.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"
#include "engine/math/Color.hpp"

namespace engine {
class Text;
}

class ItemRankReward : public engine::Component {
public:
    engine::Ref<engine::Text> textRank;
    engine::Ref<engine::Text> textName;
    engine::Ref<engine::Text> textScore;
    engine::Ref<engine::Text> textReward;
    engine::Color colorPlayer = engine::Color::white();

    // Fills the row; `reward` is the place's reward text ("A: 2x|B: 5x|"). The row's object
    // must carry the background image.
    void Set(int rank, const std::string& name, int score, const std::string& reward, bool isPlayer);
};
