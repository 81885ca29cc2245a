#pragma once
// The player's preferences: string keys to string values, kept in memory and written to one
// JSON file on Save. Nothing reaches the disk between Saves, so a reset that deletes every key
// is only lasting once somebody saves.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class PreferenceStore {
public:
    // `file` is where Load reads and Save writes; nothing is touched until then.
    explicit PreferenceStore(std::filesystem::path file);

    // Replaces the content of the store with the file's. A missing file gives an empty store.
    // A file that exists but cannot be read, is not JSON, or is not an object of string values
    // is moved aside as "<name>.bad-<time>" (kept for inspection, never overwritten), the
    // error is logged, and the store starts empty.
    void Load();

    bool HasKey(std::string_view key) const;
    // The stored text, or `defaultValue` when the key is absent (a stored empty text wins).
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes the whole store atomically as a JSON object with sorted keys. Returns true when the
    // file holds the store afterwards; a store unchanged since the last Load or Save is not
    // written again. On failure the error is logged with the path, false is returned, the
    // previous file stays as it was and the content in memory is kept for a later Save.
    // Text that is not valid UTF-8 is written with U+FFFD in place of the broken bytes.
    bool Save();
    // How many times SetString and Save have been called since construction, for callers that
    // must write or flush a given number of times (every call counts, whatever it changed).
    int setCount() const { return setCount_; }
    int saveCount() const { return saveCount_; }

private:
    std::filesystem::path file_;
    std::map<std::string, std::string, std::less<>> values_;
    // True while the file may differ from the content in memory. It starts true because a
    // store that was never loaded knows nothing of the file.
    bool dirty_ = true;
    int setCount_ = 0;
    int saveCount_ = 0;
};

}  // namespace engine
