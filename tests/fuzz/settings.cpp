// The stored settings text. Whatever "GameSettings" holds, the settings manager starts with a
// usable record (volumes from 0 to 1, indices inside their lists), applies it, and what is
// stored afterwards reads back as exactly that record; a text that already held a whole record
// is taken as it is and not written again.
#include <memory>
#include <string>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Localization.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "fuzz/support/FuzzSupport.hpp"
#include "game/settings/SettingManager.hpp"

namespace {

const bool kQuiet = fuzz::QuietLog();

// One world for the whole run: a settings manager per input, destroyed after it.
engine::World& TheWorld() {
    static engine::World world(engine::WorldConfig{.dataDirectory = fuzz::Scratch::Get().Dir()});
    return world;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    (void)kQuiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    engine::World& world = TheWorld();
    world.prefs().SetString(SettingManager::kPrefKey, text);

    std::string problems;
    const GameSettings read = GameSettings::FromJson(text, &problems);
    const int setsBefore = world.prefs().setCount();

    SettingManager* manager = nullptr;
    world.Build([&] { manager = &world.CreateObject("SettingManager").AddComponent<SettingManager>(); });
    world.Step();
    FUZZ_CHECK(SettingManager::Instance.get() == manager, "the settings manager is not the instance");
    const GameSettings current = manager->currentSettings;

    FUZZ_CHECK(current == read, "the manager holds another record than the text reads as");
    FUZZ_CHECK(current.musicVolume >= 0 && current.musicVolume <= 1, "a music volume outside 0 to 1");
    FUZZ_CHECK(current.sfxVolume >= 0 && current.sfxVolume <= 1, "an effect volume outside 0 to 1");
    FUZZ_CHECK(engine::QualitySettings::GetQualityLevel() == current.graphicsQuality,
               "the quality was not applied");
    FUZZ_CHECK(engine::Localization::SelectedLocaleIndex() == current.languageIndex,
               "the locale was not applied");
    FUZZ_CHECK(engine::Application::targetFrameRate() == current.targetFrameRate, "the rate was not applied");

    const std::string stored = world.prefs().GetString(SettingManager::kPrefKey);
    if (problems.empty()) {
        FUZZ_CHECK(stored == text, "a whole record was rewritten");
        FUZZ_CHECK(world.prefs().setCount() == setsBefore, "a whole record was stored again");
    } else {
        FUZZ_CHECK(stored == current.ToJson(), "a damaged record was not replaced by the repaired one");
    }
    std::string again;
    FUZZ_CHECK(GameSettings::FromJson(stored, &again) == current && again.empty(),
               "the stored record does not read back as the same whole record");

    world.Destroy(manager->gameObject());
    world.Step();
    return 0;
}
