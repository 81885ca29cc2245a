#pragma once
// Where the game keeps its files (save, preferences, identity, local leaderboard).
#include <filesystem>
#include <optional>

namespace engine {

// The data directory: `override` when given (the --data-dir flag), else $XDG_DATA_HOME/esgabus
// when XDG_DATA_HOME is set to an absolute path, else $HOME/.local/share/esgabus (the home
// directory of the user database when HOME is unset or empty). The directory is created with
// its parents. When that fails the error is logged and the path is returned all the same: the
// game still runs, and each later write reports its own failure.
std::filesystem::path ResolveDataDirectory(const std::optional<std::filesystem::path>& override);

// Where the game's assets (fonts, string tables) are read: $ESGABUS_ASSET_DIR when set and not
// empty, else the build's asset directory.
std::filesystem::path AssetDirectory();

}  // namespace engine
