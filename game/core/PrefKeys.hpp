#pragma once
// Names of preference keys that several parts of the game share.
struct PrefKeys {
    static constexpr const char* PlayerName = "PlayerName";
};
