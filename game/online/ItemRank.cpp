#include "game/online/ItemRank.hpp"

#include "engine/platform/Application.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/Helper.hpp"
#include "game/core/PrefKeys.hpp"

void ItemRank::Set(int rank, const std::string& name, int score, bool isPlayer) {
    if (engine::Text* label = textName.get())
        label->setText(isPlayer ? engine::PlayerPrefs::GetString(PrefKeys::PlayerName, "") : name);
    SetBackground(rank, isPlayer);
    if (engine::Text* label = textRank.get()) label->setText(std::to_string(rank));
    if (engine::Text* label = textScore.get()) label->setText("Rp" + Helper::TurnToIDRValue(static_cast<int32_t>(score)));
}

void ItemRank::SetBackground(int rankInt, bool isPlayer) {
    engine::Image* image = background.get();
    if (!image) return;
    size_t index = isPlayer ? 0 : (rankInt >= 1 && rankInt <= 3 ? static_cast<size_t>(rankInt) : listColor.size());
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
