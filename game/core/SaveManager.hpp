#pragma once
// Owns the save file "save.json" in the data directory: loads it into the game manager's
// money at start-up (a new game when there is none), writes the money back after every
// correct order and when the application pauses or quits, and resets on request.
#include <cstdint>
#include <filesystem>
#include <optional>

#include "engine/core/Component.hpp"
#include "engine/core/Ref.hpp"

// The content of the save file.
struct DataGame {
    int32_t playerMoney = 0;
};

class SaveManager : public engine::Component {
public:
    static engine::Ref<SaveManager> Instance;

    // The new-game record; its money is what a new game starts with (set by the scene).
    DataGame dataNewGame;

    void Awake() override;
    // A pause and the quit write the money, once the start-up load has set it (nothing before).
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Loads the save file, first resetting to a new game when there is none.
    void Initialize();
    // Writes the game manager's money to the save file (nothing without a game manager).
    void SaveData();
    // Deletes every stored preference (in memory; the store reaches the disk on its next Save)
    // and writes the new-game record. False (logged) when the save file could not be written.
    bool ResetData();

    const std::filesystem::path& SavePath() const { return savePath; }

    // The exact text of the save file for `data`: three lines, no line break at the end.
    static std::string Serialize(const DataGame& data);
    // Reads a save file's text; nullopt (with `why`) when it holds no usable record.
    static std::optional<DataGame> Parse(const std::string& text, std::string* why);

private:
    void TryLoadData();
    void LoadData();
    bool Write(const DataGame& data);

    std::filesystem::path savePath;
    // True once the load has put the player's money into the game manager.
    bool moneyLoaded = false;
};
