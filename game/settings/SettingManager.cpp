#include "game/settings/SettingManager.hpp"

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Log.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Localization.hpp"
#include "game/core/CoreManager.hpp"
#include "game/core/KeepFirst.hpp"
#include "game/settings/SoundManager.hpp"
#include "game/ui/DisplayFPS.hpp"

engine::Ref<SettingManager> SettingManager::Instance;

namespace {

// How much of a damaged stored text the log quotes.
constexpr size_t kQuoteLimit = 200;

// `text` as a quoted JSON string of at most kQuoteLimit bytes (cut on a character boundary), so
// that control characters and broken bytes cannot garble the log line.
std::string Quote(const std::string& text) {
    size_t end = text.size();
    if (end > kQuoteLimit) {
        end = kQuoteLimit;
        while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    }
    std::string quoted =
        nlohmann::json(text.substr(0, end)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (end < text.size()) quoted += "... (" + std::to_string(text.size()) + " bytes)";
    return quoted;
}

}  // namespace

void SettingManager::Awake() {
    if (!KeepFirstInstance(Instance, *this)) return;
    LoadSettings();
}

void SettingManager::Start() { ApplySettings(); }

void SettingManager::LoadSettings() {
    if (!engine::PlayerPrefs::HasKey(kPrefKey)) {
        currentSettings = GameSettings{};
        SaveSettings();
        return;
    }
    const std::string stored = engine::PlayerPrefs::GetString(kPrefKey);
    std::string problems;
    currentSettings = GameSettings::FromJson(stored, &problems);
    if (problems.empty()) return;
    // The rest of the game needs a whole record: the unusable parts fall back to their defaults
    // and the repaired record replaces the damaged one, which the log keeps.
    engine::Log::Error(
        "Settings: the stored settings cannot be used as they are (" + problems +
        "); using the defaults for those and storing the record again. Stored text: " + Quote(stored));
    SaveSettings();
}

void SettingManager::ApplySettings() {
    engine::QualitySettings::SetQualityLevel(currentSettings.graphicsQuality, true);
    engine::Application::setTargetFrameRate(currentSettings.targetFrameRate);
    engine::Localization::SetSelectedLocale(currentSettings.languageIndex);
    if (SoundManager* sound = SoundManager::Instance.get()) {
        sound->SetBGMVolume(currentSettings.musicVolume);
        sound->SetSFXVolume(currentSettings.sfxVolume);
    }
    if (CoreManager* core = CoreManager::Instance.get())
        if (DisplayFPS* fps = core->panelFps.get()) fps->ShowFPS(currentSettings.showFps);
    OnSettingChange.Invoke();
}

void SettingManager::SaveSettings() {
    ApplySettings();
    engine::PlayerPrefs::SetString(kPrefKey, currentSettings.ToJson());
    engine::PlayerPrefs::Save();
}

void SettingManager::SetMusicVolume(float value) {
    currentSettings.musicVolume = value;
    SaveSettings();
}

void SettingManager::SetSfxVolume(float value) {
    currentSettings.sfxVolume = value;
    SaveSettings();
}

void SettingManager::SetGraphics(int index) {
    currentSettings.graphicsQuality = index;
    SaveSettings();
}

void SettingManager::SetFrameRate(int fps) {
    currentSettings.targetFrameRate = fps;
    SaveSettings();
}

void SettingManager::SetLanguage(int index) {
    currentSettings.languageIndex = index;
    SaveSettings();
}

void SettingManager::SetPostProcessing(bool enabled) {
    currentSettings.postProcessing = enabled;
    SaveSettings();
}

void SettingManager::SetShowFPS(bool enabled) {
    currentSettings.showFps = enabled;
    SaveSettings();
}
