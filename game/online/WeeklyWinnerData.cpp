/*
 * Recognises the player's own entry by reading the stored name anew.
 */
#include "game/online/WeeklyWinnerData.hpp"

#include "engine/platform/Application.hpp"
#include "game/core/PrefKeys.hpp"

bool WeeklyWinnerData::IsMine() const {
    return Username == engine::PlayerPrefs::GetString(PrefKeys::PlayerName, "");
}
