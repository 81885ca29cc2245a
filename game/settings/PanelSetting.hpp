#pragma once
// The settings panel: category tabs, two volume sliders, the post-processing and frame-counter
// toggles and three rows of option buttons (quality, frame rate, language). It wires itself in
// its first frame from the settings in force; every change goes straight to the settings
// manager, which applies it and stores the whole record. Opening and closing are the scene's.
#include <array>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Ref.hpp"

namespace engine {
class Button;
class Slider;
class Toggle;
}  // namespace engine
class ButtonOptionSetting;

class PanelSetting : public engine::Component {
public:
    // Scene values.
    std::vector<engine::Ref<engine::Button>> listButtonCategory;       // the tabs, in order
    std::vector<engine::Ref<engine::GameObject>> listContentCategory;  // each tab's content
    engine::Ref<engine::Slider> musicSlider;                           // 0 to 1
    engine::Ref<engine::Slider> sfxSlider;                             // 0 to 1
    std::vector<engine::Ref<ButtonOptionSetting>> graphicsButtons;     // position n: quality level n
    std::vector<engine::Ref<ButtonOptionSetting>> frameRateButtons;    // position n: fpsOptions[n]
    std::vector<engine::Ref<ButtonOptionSetting>> languageButtons;     // position n: locale n
    engine::Ref<engine::Toggle> postProcessingToggle;
    engine::Ref<engine::Toggle> showFpsToggle;
    // The frame rates offered, by button position; not scene data.
    const std::array<int, 4> fpsOptions{30, 60, 90, 120};

    // Wires the panel once (the first frame its object is active).
    void Start() override;

    // Shows tab `index` alone; its own tab button is the one that cannot be clicked.
    void SetCategory(int index);

private:
    void AssignUI();
    void RefreshUI();
};
