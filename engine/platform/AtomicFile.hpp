#pragma once
// Small-file persistence that survives a crash or a kill at any moment: the reader sees
// either the old content or the new, never a truncated file. Every file the game writes
// (save, preferences, identity) goes through here.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Writes `content` to a temporary file beside `path`, checks every write and the close,
// fsyncs it, renames it over `path` and fsyncs the directory. On failure `path` is left
// as it was, the temporary file is removed, and `error` (when given) says why.
// `mode` is the new file's permission bits (before the umask).
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view content,
                     std::string* error = nullptr, unsigned mode = 0644);

enum class CreateResult { Created, AlreadyExists, Failed };

// Creates `path` with `content` unless a file (or anything else) is there already: the
// content is written and synced under a temporary name as WriteFileAtomic does, then linked
// into place, so that of two processes creating it at once exactly one wins and a reader
// sees the whole content or no file. AlreadyExists leaves the existing file untouched.
CreateResult CreateFileAtomic(const std::filesystem::path& path, std::string_view content,
                              std::string* error = nullptr, unsigned mode = 0644);

// The whole file as bytes; nullopt when it cannot be opened or read (`error` says why).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error = nullptr);

// Moves a damaged file out of the way as "<name>.bad-<UTC time>" (for example
// save.json.bad-20270101T025248Z) so that nothing is lost; returns the new path, or an
// empty path when the rename failed.
std::filesystem::path KeepAside(const std::filesystem::path& path);

}  // namespace engine
