/*
 * Connects the panel's controls to the settings manager. AssignUI hooks up the tabs, copies the
 * current settings into the sliders and toggles, and only then adds their listeners. Sliders and
 * toggles go through the manager's setters, while an option click writes one field of
 * currentSettings, saves, and has RefreshUI update the three rows. Listeners hold Refs and test
 * them at each event, because the panel or the manager may be gone by then.
 */
#include "game/settings/PanelSetting.hpp"

#include "engine/core/Log.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/settings/ButtonOptionSetting.hpp"
#include "game/settings/SettingManager.hpp"

namespace {

// Adds to each of the first `limit` option buttons of `row` a click that calls `choose` with
// the button's position.
template <class Choose>
void WireRow(const std::vector<engine::Ref<ButtonOptionSetting>>& row, size_t limit, Choose choose) {
    // An empty entry is skipped without shifting the others: each listener captures its own i by
    // value, so button 2 still reports 2 when entry 1 is unset.
    for (size_t i = 0; i < row.size() && i < limit; ++i) {
        ButtonOptionSetting* option = row[i].get();
        engine::Button* button = option ? option->buttonOption.get() : nullptr;
        if (button) button->onClick.AddListener([choose, i] { choose(i); });
    }
}

}  // namespace

void PanelSetting::Start() { AssignUI(); }

// The two lists are walked separately, so their lengths may differ. An index that matches no entry
// hides all the contents and leaves every tab clickable.
void PanelSetting::SetCategory(int index) {
    for (size_t i = 0; i < listButtonCategory.size(); ++i)
        if (engine::Button* tab = listButtonCategory[i].get())
            tab->interactable = static_cast<int>(i) != index;
    for (size_t i = 0; i < listContentCategory.size(); ++i)
        if (engine::GameObject* content = listContentCategory[i].get())
            content->SetActive(static_cast<int>(i) == index);
}

// Meant to run once: each call adds a further set of listeners, so after a second one a single
// click would act twice.
void PanelSetting::AssignUI() {
    engine::Ref<PanelSetting> self(this);
    for (size_t i = 0; i < listButtonCategory.size(); ++i)
        if (engine::Button* tab = listButtonCategory[i].get())
            tab->onClick.AddListener([self, i] {
                if (PanelSetting* panel = self.get()) panel->SetCategory(static_cast<int>(i));
            });
    // Comes before the manager check, so the tabs work even when the rest stays unwired.
    SetCategory(0);

    engine::Ref<SettingManager> manager = SettingManager::Instance;
    if (!manager) {
        // The scene keeps a settings manager beside the panel; without one there is nothing to show.
        engine::Log::Error("PanelSetting: no settings manager in the scene; the panel stays unwired");
        return;
    }
    // The values are set without notifying and before the listeners below exist, so showing them
    // does not count as a change and store the record again.
    const GameSettings& shown = manager->currentSettings;
    if (auto* slider = musicSlider.get()) slider->SetValueWithoutNotify(shown.musicVolume);
    if (auto* slider = sfxSlider.get()) slider->SetValueWithoutNotify(shown.sfxVolume);
    if (auto* toggle = postProcessingToggle.get()) toggle->SetIsOnWithoutNotify(shown.postProcessing);
    if (auto* toggle = showFpsToggle.get()) toggle->SetIsOnWithoutNotify(shown.showFps);

    // The sliders and toggles keep the manager found now.
    if (auto* slider = musicSlider.get())
        slider->onValueChanged.AddListener([manager](float value) {
            if (SettingManager* m = manager.get()) m->SetMusicVolume(value);
        });
    if (auto* slider = sfxSlider.get())
        slider->onValueChanged.AddListener([manager](float value) {
            if (SettingManager* m = manager.get()) m->SetSfxVolume(value);
        });
    if (auto* toggle = postProcessingToggle.get())
        toggle->onValueChanged.AddListener([manager](bool on) {
            if (SettingManager* m = manager.get()) m->SetPostProcessing(on);
        });
    if (auto* toggle = showFpsToggle.get())
        toggle->onValueChanged.AddListener([manager](bool on) {
            if (SettingManager* m = manager.get()) m->SetShowFPS(on);
        });

    // The option buttons look the manager up at each click.
    auto choose = [self](auto write) {
        // Builds the click handler shared by the three rows; only `write` differs. Clicking
        // frame-rate button 2 writes rates[2], which is 90, into currentSettings, then saves and
        // refreshes.
        return [self, write](size_t position) {
            SettingManager* m = SettingManager::Instance.get();
            if (!m) return;
            write(m->currentSettings, position);
            m->SaveSettings();
            // Looked up after the save, since saving calls outside listeners that could have
            // removed the panel.
            if (PanelSetting* panel = self.get()) panel->RefreshUI();
        };
    };
    WireRow(graphicsButtons, graphicsButtons.size(),
            choose([](GameSettings& s, size_t i) { s.graphicsQuality = static_cast<int>(i); }));
    // A fifth frame-rate button would have no rate: only the first four are wired.
    const std::array<int, 4> rates = fpsOptions;
    // The rates are copied into the handler, so it does not read them from the panel, and the
    // limit keeps rates[i] in range.
    WireRow(frameRateButtons, rates.size(),
            choose([rates](GameSettings& s, size_t i) { s.targetFrameRate = rates[i]; }));
    WireRow(languageButtons, languageButtons.size(),
            choose([](GameSettings& s, size_t i) { s.languageIndex = static_cast<int>(i); }));
    RefreshUI();
}

void PanelSetting::RefreshUI() {
    SettingManager* m = SettingManager::Instance.get();
    if (!m) return;
    const GameSettings settings = m->currentSettings;
    for (size_t i = 0; i < graphicsButtons.size(); ++i)
        if (auto* option = graphicsButtons[i].get())
            option->SetSelected(static_cast<int>(i) != settings.graphicsQuality);
    // Compared by rate, not by position: a stored 60 matches button 1, and a stored 75 matches
    // none.
    for (size_t i = 0; i < frameRateButtons.size() && i < fpsOptions.size(); ++i)
        if (auto* option = frameRateButtons[i].get())
            option->SetSelected(fpsOptions[i] != settings.targetFrameRate);
    for (size_t i = 0; i < languageButtons.size(); ++i)
        if (auto* option = languageButtons[i].get())
            option->SetSelected(static_cast<int>(i) != settings.languageIndex);
}
