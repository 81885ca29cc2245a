#pragma once
// Field rules shared by the client (which refuses before sending) and the service (which must
// not trust any client).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace leaderboard {

inline constexpr std::size_t kMaxUserNameBytes = 64;
inline constexpr std::size_t kBoardKeyLength = 64;
inline constexpr std::size_t kSecretLength = 64;
inline constexpr std::size_t kMaxExtraBytes = 64;
inline constexpr std::size_t kMaxFeedbackBytes = 4096;
// Scores are money totals: any 32-bit signed value, negatives included.
inline constexpr long long kMinScore = -2147483647LL - 1;
inline constexpr long long kMaxScore = 2147483647LL;

// Why `name` cannot be uploaded, or nullopt when it can: it must be 1 to 64 bytes of valid
// UTF-8 (no overlong forms, no surrogates) without control characters (C0, DEL, C1).
std::optional<std::string> UserNameProblem(std::string_view name);

// Why `extra` cannot be stored with an entry, or nullopt when it can: 0 to 64 bytes, valid
// UTF-8 without control characters.
std::optional<std::string> ExtraProblem(std::string_view extra);

// Why `feedback` cannot be sent, or nullopt when it can: 1 to 4096 bytes of valid UTF-8 whose
// only control characters are line breaks and tabs.
std::optional<std::string> FeedbackProblem(std::string_view feedback);

// True when `score` lies in kMinScore..kMaxScore.
bool IsValidScore(long long score);

// True for exactly 64 characters of 0-9 and a-f.
bool IsValidBoardKey(std::string_view key);

// True for an installation's secret as it travels: exactly 64 characters of 0-9 and a-f.
bool IsValidSecret(std::string_view secret);

}  // namespace leaderboard
