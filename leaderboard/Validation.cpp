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

// Why `text` (called `what` in the message) breaks the common text rule: at most `maxBytes`
// bytes of valid UTF-8 without control characters, except line breaks and tabs when
// `allowLineBreaks`.
std::optional<std::string> TextProblem(std::string_view text, std::string_view what, std::size_t maxBytes,
                                       bool allowLineBreaks) {
    if (text.size() > maxBytes) {
        return std::string(what) + " is longer than " + std::to_string(maxBytes) + " bytes";
    }
    for (std::size_t at = 0; at < text.size();) {
        uint32_t codePoint = 0;
        std::size_t length = DecodeOne(text, at, codePoint);
        if (length == 0) return std::string(what) + " is not valid UTF-8";
        const bool lineBreak = codePoint == '\n' || codePoint == '\r' || codePoint == '\t';
        if (IsControl(codePoint) && !(allowLineBreaks && lineBreak)) {
            return std::string(what) + " holds a control character";
        }
        at += length;
    }
    return std::nullopt;
}

bool IsLowerHex(std::string_view text, std::size_t length) {
    if (text.size() != length) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace

std::optional<std::string> UserNameProblem(std::string_view name) {
    if (name.empty()) return "user name is empty";
    return TextProblem(name, "user name", kMaxUserNameBytes, false);
}

std::optional<std::string> ExtraProblem(std::string_view extra) {
    return TextProblem(extra, "extra text", kMaxExtraBytes, false);
}

std::optional<std::string> FeedbackProblem(std::string_view feedback) {
    if (feedback.empty()) return "feedback is empty";
    return TextProblem(feedback, "feedback", kMaxFeedbackBytes, true);
}

bool IsValidScore(long long score) { return score >= kMinScore && score <= kMaxScore; }

bool IsValidBoardKey(std::string_view key) { return IsLowerHex(key, kBoardKeyLength); }

bool IsValidSecret(std::string_view secret) { return IsLowerHex(secret, kSecretLength); }

}  // namespace leaderboard
