#pragma once
// The keeper of the player's settings: loads them at creation (storing and applying the
// defaults when none are stored), applies them in its first frame, and on every change applies
// all of them again and stores the whole record. Reached through Instance.
#include "engine/core/Component.hpp"
#include "engine/core/Event.hpp"
#include "engine/core/Ref.hpp"
#include "game/settings/GameSettings.hpp"

class SettingManager : public engine::Component {
public:
    // The first live settings manager; a later one destroys its own object in Awake.
    static engine::Ref<SettingManager> Instance;
    // The preference key of the stored record.
    static constexpr const char* kPrefKey = "GameSettings";

    // The settings in force. The panel's option buttons write into it and call SaveSettings.
    GameSettings currentSettings;
    // Called without arguments at the end of every application.
    engine::Event<> OnSettingChange;

    void Awake() override;
    void Start() override;

    // Reads the stored record into currentSettings; with nothing stored, stores and applies the
    // defaults. A stored text that is not a whole usable record is logged with its text, its
    // unusable members take their defaults, and the repaired record is applied and stored.
    void LoadSettings();
    // Applies currentSettings: quality level, frame rate, locale, the sound manager's volumes
    // (when one exists), the frame counter (when the core manager has one), then the listeners.
    // postProcessing is left to the listeners.
    void ApplySettings();
    // Applies currentSettings, then writes it under kPrefKey and flushes the preference store.
    void SaveSettings();

    // Each sets its field, then SaveSettings.
    void SetMusicVolume(float value);
    void SetSfxVolume(float value);
    void SetGraphics(int index);
    void SetFrameRate(int fps);
    void SetLanguage(int index);
    void SetPostProcessing(bool enabled);
    void SetShowFPS(bool enabled);
};
