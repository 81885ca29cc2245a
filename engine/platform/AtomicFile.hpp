#pragma once
// Small-file persistence that survives a crash or a kill at any moment: the reader sees
// either the old content or the new, never a truncated file. Every file the game writes
// (save, preferences, identity) goes through here.
#include <cstddef>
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

// The most that ReadWholeFile reads of a stored file (save, preferences, identity): these
// hold a few hundred bytes, so a larger one is damaged, not data to load.
inline constexpr std::size_t kStoredFileLimit = std::size_t{1} << 20;
// The most read of one of the game's own asset files (a font, a texture).
inline constexpr std::size_t kAssetFileLimit = std::size_t{256} << 20;

enum class CreateResult { Created, AlreadyExists, Failed };

// Creates `path` with `content` unless a file (or anything else) is there already: the
// content is written and synced under a temporary name as WriteFileAtomic does, then linked
// into place, so that of two processes creating it at once exactly one wins and a reader
// sees the whole content or no file. AlreadyExists leaves the existing file untouched.
CreateResult CreateFileAtomic(const std::filesystem::path& path, std::string_view content,
                              std::string* error = nullptr, unsigned mode = 0644);

// The whole file as bytes; nullopt when it cannot be opened or read (`error` says why). Only a
// regular file (or a link to one) of at most `maxBytes` is read: a FIFO, a device or a
// directory is refused at once, without blocking, and so is a larger file.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error = nullptr,
                                         std::size_t maxBytes = kStoredFileLimit);

// How KeepAside keeps a damaged file: moved away, or linked under its new name while the old
// name stays (for a file whose presence itself means something, such as the save file: its
// caller writes the replacement over the old name, so that the name is never missing).
enum class KeepAsideBy { Move, Link };

// Keeps a damaged file as "<name>.bad-<UTC time>" (for example save.json.bad-20270101T025248Z)
// so that nothing is lost; returns the new path, or an empty path when it was not kept
// (`error` says why). Never throws and never replaces another kept file. Where linking is
// impossible (a directory, a file system without hard links) Link moves the file instead. A
// FIFO, a device or a socket is never kept: it holds nothing, and the caller replaces it.
std::filesystem::path KeepAside(const std::filesystem::path& path, std::string* error = nullptr,
                                KeepAsideBy by = KeepAsideBy::Move);

// Removes from `dir` the temporary files of WriteFileAtomic calls that were interrupted (a kill,
// a crash, a power cut) and returns how many went. Only this program's temporary names are
// looked at, and only stale ones go: a file that another running instance may be writing
// this instant is left alone. Meant for the start, before anything is written.
int RemoveStaleTemporaryFiles(const std::filesystem::path& dir);

}  // namespace engine
