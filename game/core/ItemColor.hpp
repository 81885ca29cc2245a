#pragma once
// The six colours of an es gabus layer. Each value indexes the colour database's lists, and
// customer orders draw from all of them, in this order.
#include <array>
#include <cstdint>
#include <string_view>

enum class ItemColor : int32_t { Merah = 0, Hijau = 1, Biru = 2, Kuning = 3, Ungu = 4, Pink = 5 };

inline constexpr std::array<ItemColor, 6> kAllItemColors = {ItemColor::Merah, ItemColor::Hijau, ItemColor::Biru,
                                                            ItemColor::Kuning, ItemColor::Ungu, ItemColor::Pink};

// The member's name, as the player sees it ("Warna Merah").
std::string_view ItemColorName(ItemColor color);
