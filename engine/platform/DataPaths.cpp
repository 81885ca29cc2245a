/*
 * Picks the directories for the game's data and assets from the caller's override, the environment
 * and built-in fallbacks, reading the environment afresh on each call and caching nothing.
 */
#include "engine/platform/DataPaths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Log.hpp"

namespace engine {
namespace {

std::filesystem::path HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    // HOME can be missing under service managers; the user database still knows the home.
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    // A zero return with a null `found` means the user has no entry, so both are tested. `pw_dir`
    // points into `buffer`; the returned path copies it before the buffer goes.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

std::filesystem::path DefaultDataDirectory() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // XDG rules: a relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "esgabus";
    return HomeDirectory() / ".local" / "share" / "esgabus";
}

}  // namespace

std::filesystem::path ResolveDataDirectory(const std::optional<std::filesystem::path>& override) {
    std::filesystem::path dir = override ? *override : DefaultDataDirectory();
    std::error_code ec;
    // The error_code overload reports failure without throwing, and a directory that already
    // exists is no error.
    std::filesystem::create_directories(dir, ec);
    if (ec) Log::Error("DataPaths: cannot create data directory " + dir.string() + ": " + ec.message());
    return dir;
}

std::filesystem::path AssetDirectory() {
    const char* overrideDir = std::getenv("ESGABUS_ASSET_DIR");
    // An empty variable counts as unset; the chosen path is neither checked nor created here.
    return overrideDir && *overrideDir ? std::filesystem::path(overrideDir)
                                       : std::filesystem::path(ESGABUS_ASSET_DIR);
}

}  // namespace engine
