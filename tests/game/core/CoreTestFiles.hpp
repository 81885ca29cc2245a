#pragma once
// File helpers of the game-core tests: the save file's exact bytes, a preferences file seeded
// before the world reads it, and a look at what the data directory holds.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace game_testing {

// The save file's exact text for `money`, spelled out here rather than taken from the game.
inline std::string SaveText(int64_t money) {
    return "{\n    \"playerMoney\": " + std::to_string(money) + "\n}";
}

inline void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The file's bytes; "<missing>" when there is no such file.
inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WritePrefs(const std::filesystem::path& dir, const std::map<std::string, std::string>& values) {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values) doc[key] = value;
    WriteBytes(dir / "prefs.json", doc.dump());
}

// The keys of the preferences file as it is on disk (none when it is missing).
inline std::vector<std::string> PrefKeysOnDisk(const std::filesystem::path& dir) {
    std::vector<std::string> keys;
    std::string text = ReadBytes(dir / "prefs.json");
    if (text == "<missing>") return keys;
    const nlohmann::json doc = nlohmann::json::parse(text);
    for (const auto& [key, value] : doc.items()) keys.push_back(key);
    return keys;
}

// Names in `dir` that start with `prefix`.
inline std::vector<std::string> FilesStartingWith(const std::filesystem::path& dir,
                                                  const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
}

}  // namespace game_testing
