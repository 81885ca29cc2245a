#include "leaderboard/Validation.hpp"

#include <cstdint>

namespace leaderboard {
namespace {

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Decodes the UTF-8 sequence at `text[at]` into `codePoint`; returns its length in bytes, or
// 0 when the bytes there are not a valid, shortest-form sequence of a scalar value.
std::size_t DecodeOne(std::string_view text, std::size_t at, uint32_t& codePoint) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    const std::size_t left = text.size() - at;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;   // bounds of the second byte, which rule out overlong forms,
    unsigned char high = 0xBF;  // surrogates and values above U+10FFFF
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        codePoint = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        codePoint = lead & 0x0F;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        codePoint = lead & 0x07;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (left < length) return 0;
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if (!IsContinuation(byte(i))) return 0;
        codePoint = (codePoint << 6) | (byte(i) & 0x3F);
    }
    return length;
}

bool IsControl(uint32_t codePoint) {
    return codePoint < 0x20 || codePoint == 0x7F || (codePoint >= 0x80 && codePoint <= 0x9F);
}

}  // namespace

std::optional<std::string> UserNameProblem(std::string_view name) {
    if (name.empty()) return "user name is empty";
    if (name.size() > kMaxUserNameBytes) {
        return "user name is longer than " + std::to_string(kMaxUserNameBytes) + " bytes";
    }
    for (std::size_t at = 0; at < name.size();) {
        uint32_t codePoint = 0;
        std::size_t length = DecodeOne(name, at, codePoint);
        if (length == 0) return "user name is not valid UTF-8";
        if (IsControl(codePoint)) return "user name holds a control character";
        at += length;
    }
    return std::nullopt;
}

bool IsValidBoardKey(std::string_view key) {
    if (key.size() != kBoardKeyLength) return false;
    for (char c : key) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace leaderboard
