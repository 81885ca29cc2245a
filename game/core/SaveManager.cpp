#include "game/core/SaveManager.hpp"

#include <nlohmann/json.hpp>

#include <limits>

#include "engine/core/Log.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/KeepFirst.hpp"

using engine::Log;

engine::Ref<SaveManager> SaveManager::Instance;

void SaveManager::Awake() {
    if (!KeepFirstInstance(Instance, *this)) return;
    savePath = engine::Application::persistentDataPath() / "save.json";
}

// Before the start-up load the game manager holds the scene's money, not the player's: a quit
// or pause then (a signal in the first frames, a run of no frames) must leave the file alone.
void SaveManager::OnApplicationPause(bool paused) {
    if (paused && moneyLoaded) SaveData();
}

void SaveManager::OnApplicationQuit() {
    if (moneyLoaded) SaveData();
}

void SaveManager::Initialize() { TryLoadData(); }

void SaveManager::TryLoadData() {
    Log::Info("Game Load: " + savePath.string());
    // Only a name that is truly absent makes a first start, whose reset deletes every
    // preference: a dangling or looping link, or a directory that cannot be searched, is a save
    // that cannot be read, which the load keeps aside without touching the preferences.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::symlink_status(savePath, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        Log::Error("Save file " + savePath.string() + " cannot be looked at (" + ec.message() + ")");
    } else if (!std::filesystem::exists(status)) {
        Log::Warning("No save file found. Starting new game.");
        ResetData();
    }
    LoadData();
}

std::string SaveManager::Serialize(const DataGame& data) {
    nlohmann::ordered_json json;
    json["playerMoney"] = data.playerMoney;
    return json.dump(4);
}

std::optional<DataGame> SaveManager::Parse(const std::string& text, std::string* why) {
    auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return std::nullopt;
    };
    nlohmann::json json = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) return fail("not JSON");
    if (!json.is_object()) return fail("not a JSON object");
    auto it = json.find("playerMoney");
    if (it == json.end()) return fail("no playerMoney");
    if (!it->is_number_integer()) return fail("playerMoney is not a whole number");
    if (it->is_number_unsigned()) {
        if (it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return fail("playerMoney is out of range");
    } else {
        int64_t v = it->get<int64_t>();
        if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max())
            return fail("playerMoney is out of range");
    }
    return DataGame{it->get<int32_t>()};
}

void SaveManager::LoadData() {
    GameManager* game = GameManager::Instance.get();
    std::string error;
    std::optional<std::string> text = engine::ReadWholeFile(savePath, &error);
    std::optional<DataGame> data;
    if (text) data = Parse(*text, &error);
    if (!data) {
        // A damaged save must not end the game or vanish: keep it beside, start anew, and
        // leave the preferences alone (this is not a first start). It is kept by a link and
        // the new record replaces it under its own name, so that a kill or a full disk in
        // between leaves a save file, never the absence that means a first start.
        std::string asideError;
        std::filesystem::path kept = engine::KeepAside(savePath, &asideError, engine::KeepAsideBy::Link);
        Log::Error("Save file " + savePath.string() + " cannot be read (" + error + "); " +
                   (kept.empty() ? asideError : "kept as " + kept.string()) + "; starting a new game");
        if (Write(dataNewGame)) {
            text = engine::ReadWholeFile(savePath, &error);
            if (text) data = Parse(*text, &error);
        }
        if (!data) data = dataNewGame;
    }
    if (!game) {
        Log::Error("SaveManager: no GameManager in the scene to take the loaded money");
        return;
    }
    game->playerMoney = data->playerMoney;
    moneyLoaded = true;
}

void SaveManager::SaveData() {
    GameManager* game = GameManager::Instance.get();
    if (!game) return;
    Write(DataGame{game->playerMoney});
}

bool SaveManager::ResetData() {
    engine::PlayerPrefs::DeleteAll();
    return Write(dataNewGame);
}

bool SaveManager::Write(const DataGame& data) {
    std::string error;
    if (!engine::WriteFileAtomic(savePath, Serialize(data), &error)) {
        // The old file stays as it was; the caller's work (upload, HUD, ...) goes on.
        Log::Error("Game save failed: " + savePath.string() + ": " + error);
        return false;
    }
    Log::Info("Game saved: " + savePath.string());
    return true;
}
