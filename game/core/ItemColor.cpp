/*
 * Turns a colour into its name by a switch, with an empty string for a number cast to ItemColor
 * that matches no member.
 */
#include "game/core/ItemColor.hpp"

std::string_view ItemColorName(ItemColor color) {
    switch (color) {
        case ItemColor::Merah: return "Merah";
        case ItemColor::Hijau: return "Hijau";
        case ItemColor::Biru: return "Biru";
        case ItemColor::Kuning: return "Kuning";
        case ItemColor::Ungu: return "Ungu";
        case ItemColor::Pink: return "Pink";
    }
    return "";
}
