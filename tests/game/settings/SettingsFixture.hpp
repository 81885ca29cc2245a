#pragma once
// The settings manager with the objects it reaches, as the scene sets them up: a sound manager
// with its two sources, the core manager with its frame counter, and the settings manager.
// A listener on OnSettingChange, added before the manager's creation, counts applications.
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/CoreManager.hpp"
#include "game/settings/SettingManager.hpp"
#include "game/settings/SoundManager.hpp"
#include "game/ui/DisplayFPS.hpp"

// Failures show the record as its stored text.
inline void PrintTo(const GameSettings& settings, std::ostream* out) { *out << settings.ToJson(); }

namespace game_testing {

// A data seed that stores `settingsText` under "GameSettings" in the preference file.
inline std::function<void(const std::filesystem::path&)> StoredSettings(const std::string& settingsText) {
    return [settingsText](const std::filesystem::path& dir) {
        std::ofstream(dir / "prefs.json") << nlohmann::json{{"GameSettings", settingsText}}.dump();
    };
}

class SettingsFixture : public ShopTestWorld {
protected:
    SettingsFixture() = default;
    explicit SettingsFixture(const DataSeed& seed) : ShopTestWorld(seed) {}

    void MakeSound() {
        world.Build([&] {
            engine::GameObject& go = world.CreateObject("Sound");
            music = &go.AddComponent<engine::AudioSource>();
            effects = &go.AddComponent<engine::AudioSource>();
            // Volumes no application gives, so a skipped one shows.
            music->setVolume(0.3f);
            effects->setVolume(0.3f);
            sound = &go.AddComponent<SoundManager>();
            sound->BGMSource = *music;
            sound->SFXSource = *effects;
        });
    }
    void MakeCore() {
        world.Build([&] {
            engine::GameObject& go = world.CreateObject("CoreManager");
            auto& core = go.AddComponent<CoreManager>();
            engine::GameObject& panel = world.CreateObject("PanelFps", &go.transform());
            fpsBackground = &panel.AddComponent<engine::Image>();
            fpsText = &panel.AddComponent<engine::Text>();
            fps = &panel.AddComponent<DisplayFPS>();
            fps->displayFpsBg = *fpsBackground;
            fps->fpsText = *fpsText;
            core.panelFps = *fps;
        });
    }
    void MakeSettings() {
        world.Build([&] {
            engine::GameObject& go = world.CreateObject("SettingManager");
            settings = &go.AddComponent<SettingManager>();
            settings->OnSettingChange.AddListener([this] { ++applications; });
        });
    }
    // Sound and core first, then the settings, all before the first frame.
    void MakeAll() {
        MakeSound();
        MakeCore();
        MakeSettings();
    }

    std::string Stored() { return world.prefs().GetString("GameSettings"); }
    // The record in the preference file on disk (what a restart would read).
    std::string StoredOnDisk() const {
        std::ifstream in(dataDir.Path() / "prefs.json");
        nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        if (!doc.is_object() || !doc.contains("GameSettings")) return "";
        return doc["GameSettings"].get<std::string>();
    }

    SoundManager* sound = nullptr;
    engine::AudioSource* music = nullptr;
    engine::AudioSource* effects = nullptr;
    DisplayFPS* fps = nullptr;
    engine::Image* fpsBackground = nullptr;
    engine::Text* fpsText = nullptr;
    SettingManager* settings = nullptr;
    int applications = 0;
};

inline constexpr const char* kDefaultText =
    R"({"musicVolume":1.0,"sfxVolume":1.0,"graphicsQuality":1,"targetFrameRate":60,"languageIndex":0,)"
    R"("postProcessing":true,"showFps":true})";

}  // namespace game_testing
