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

// Why `name` cannot be uploaded, or nullopt when it can: it must be 1 to 64 bytes of valid
// UTF-8 (no overlong forms, no surrogates) without control characters (C0, DEL, C1).
std::optional<std::string> UserNameProblem(std::string_view name);

// True for exactly 64 characters of 0-9 and a-f.
bool IsValidBoardKey(std::string_view key);

}  // namespace leaderboard
