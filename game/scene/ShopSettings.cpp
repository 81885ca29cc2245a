/*
 * Builds the settings panel's object tree and hands the finished pieces to one PanelSetting
 * component. AddSettingsPanel makes the frame, the cross and the tab buttons, then one content
 * object per tab, whose rows come from the helpers in the anonymous namespace. Those helpers share
 * the column constants, so labels and controls line up across tabs. The click handlers added here
 * only close the panel and recolour the tabs. Tab buttons, contents and option rows are passed on
 * as lists, so the order in which they are built matters.
 */
#include "game/scene/ShopSettings.hpp"

#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Localization.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/scene/SceneUi.hpp"
#include "game/settings/ButtonOptionSetting.hpp"
#include "game/settings/PanelSetting.hpp"

using engine::Color;
using engine::GameObject;
using engine::Text;
using engine::TextAlignment;
using engine::Transform;
using engine::Vector2;
using engine::World;

namespace {

// Rows hang from the card's top centre, so x counts from the middle and y is negative going down.
constexpr Vector2 kTop{0.5f, 1};
// A label is 400 wide and ends at -100, which leaves 10 units before the controls at -90.
constexpr float kLabelX = -500;   // left edge of a row's label, from the card's centre
constexpr float kControlX = -90;  // left edge of a row's control

// The current tab and the current option share the primary face; the others the secondary.
Color ChosenFace() { return PrimaryButton().face; }
Color OtherFace() { return SecondaryButton().face; }

// The pivot is the label's left middle, so y is the row's centre line. Passing the same y to the
// control puts both on one line.
Text& RowLabel(World& world, Transform& parent, float y, const char* text) {
    Text& label = Label(world, (std::string("Label ") + text).c_str(), &parent, kTop, {0, 0.5f}, {kLabelX, y},
                        {400, 70}, 36, TextAlignment::MiddleLeft, text);
    label.color = CardTextColor();
    return label;
}

// A slider across the control column: a light track, a green fill up to the value and a round
// dark handle.
engine::Slider& VolumeSlider(World& world, Transform& parent, const char* name, float y) {
    // The track is placed by its centre: -90 + 280 = 190, so it runs from -90 to 470 on a card
    // that reaches 580.
    const float width = 560;
    engine::Image& track = Block(world, name, parent, kTop, {kControlX + width / 2, y}, {width, 24},
                                 Color::FromHex(0xD7CCC8), true, true);
    auto& slider = track.gameObject().AddComponent<engine::Slider>();
    engine::Image& fill = Block(world, "Fill", track.transform(), {0, 0.5f}, {0, 0}, {0, 0}, ChosenFace());
    auto* fillRect = fill.gameObject().GetComponent<engine::RectTransform>();
    // These anchors span the track's height at its left edge and leave no width yet. With the
    // pivot on that edge, the fill grows rightwards.
    fillRect->anchorMin = {0, 0};
    fillRect->anchorMax = {0, 1};
    fillRect->pivot = {0, 0.5f};
    engine::Image& handle =
        Block(world, "Handle", track.transform(), {0, 0.5f}, {0, 0}, {56, 56}, OtherFace(), true, true);
    slider.fillRect = *fillRect;
    slider.handleRect = *handle.gameObject().GetComponent<engine::RectTransform>();
    return slider;
}

// A check box: a light square that shows a green mark while on.
engine::Toggle& CheckBox(World& world, Transform& parent, const char* name, float y) {
    // Half the box's 72 is added to x, so its left edge meets the control column like the sliders
    // and option rows.
    engine::Image& box =
        Block(world, name, parent, kTop, {kControlX + 36, y}, {72, 72}, Color::FromHex(0xD7CCC8), true, true);
    auto& toggle = box.gameObject().AddComponent<engine::Toggle>();
    engine::Image& mark = Block(world, "Checkmark", box.transform(), kCentre, {0, 0}, {44, 44}, ChosenFace());
    toggle.graphic = mark;
    return toggle;
}

// A row of option buttons from the control column rightwards, in the option colours.
std::vector<engine::Ref<ButtonOptionSetting>> OptionRow(World& world, Transform& parent, const char* name,
                                                        float y, const std::vector<std::string>& labels,
                                                        float width) {
    std::vector<engine::Ref<ButtonOptionSetting>> row;
    const float gap = 12;
    // x is a button's centre. With width 182 the centres are 1, 195 and 389, and the row ends at
    // 480. Nothing wraps, so a caller must choose a width that fits its number of labels.
    float x = kControlX + width / 2;
    for (const std::string& label : labels) {
        ButtonStyle style = SecondaryButton();
        style.fontSize = 34;
        engine::Button& button = MakeButton(world, (std::string(name) + " " + label).c_str(), parent, kTop,
                                            {x, y}, {width, 76}, label, style);
        auto& option = button.gameObject().AddComponent<ButtonOptionSetting>();
        option.buttonOption = button;
        // The names read crosswise: active colours mark an option that can still be clicked,
        // inactive ones the current choice. The current choice therefore gets the primary face.
        option.activeBg = OtherFace();
        option.activeText = SecondaryButton().text;
        option.inactiveBg = ChosenFace();
        option.inactiveText = PrimaryButton().text;
        row.push_back(option);
        x += width + gap;
    }
    return row;
}

// Stretched over the whole card, so the rows inside use the card's own offsets, and one SetActive
// call shows or hides the tab.
GameObject& TabContent(World& world, Transform& card, const char* name) {
    GameObject& content = world.CreateObject(name, &card);
    content.AddComponent<engine::RectTransform>().Stretch();
    return content;
}

}  // namespace

PanelAnimation& AddSettingsPanel(World& world, Transform& canvas) {
    PanelParts parts = PanelFrame(world, "PanelSetting", canvas, {1160, 700});
    Transform& card = parts.content->transform();
    auto& panel = AddPanel<PanelAnimation>(parts, "PanelSetting", false, 0.95f);
    auto& settings = parts.root->AddComponent<PanelSetting>();

    Text& title = Label(world, "TitleSetting", &card, kTop, kTop, {0, -30}, {900, 70}, 52,
                        TextAlignment::MiddleCenter, "Pengaturan");
    title.color = CardTextColor();
    ButtonStyle cross = SecondaryButton();
    cross.fontSize = 44;
    // The handler keeps a weak handle and resolves it at each click, so a click after the panel is
    // gone does nothing.
    engine::Ref<PanelAnimation> self(panel);
    MakeButton(world, "ButtonCloseSetting", card, {1, 1}, {-50, -50}, {72, 72}, "\u2715", cross)
        .onClick.AddListener([self] {
            if (PanelAnimation* p = self.get()) p->ClosePanel();
        });

    // Tabs: the open one wears the chosen face (the panel only makes it unclickable).
    const char* tabNames[] = {"Audio", "Grafis", "Bahasa"};
    std::vector<engine::Ref<engine::Button>> tabs;
    for (int i = 0; i < 3; ++i) {
        // Tab 0 starts in the chosen style, matching the Audio content, the one left active at the
        // end.
        ButtonStyle style = i == 0 ? PrimaryButton() : SecondaryButton();
        style.fontSize = 38;
        tabs.push_back(MakeButton(world, (std::string("Tab ") + tabNames[i]).c_str(), card, kTop,
                                  {-350.0f + 350.0f * static_cast<float>(i), -150}, {330, 80}, tabNames[i],
                                  style));
    }
    // A second loop is needed because each handler captures its own copy of the list. Captured
    // while the list was being filled, the first tab's copy would lack the later tabs and could
    // not repaint them.
    for (size_t i = 0; i < tabs.size(); ++i)
        tabs[i]->onClick.AddListener([tabs, i] {
            for (size_t t = 0; t < tabs.size(); ++t)
                if (engine::Button* tab = tabs[t].get()) {
                    const ButtonStyle style = t == i ? PrimaryButton() : SecondaryButton();
                    if (auto* face = tab->gameObject().GetComponent<engine::Image>())
                        face->color = style.face;
                    if (auto* label = tab->gameObject().GetComponentInChildren<Text>(true))
                        label->color = style.text;
                }
        });
    settings.listButtonCategory = tabs;

    // Audio.
    GameObject& audio = TabContent(world, card, "Content Audio");
    RowLabel(world, audio.transform(), -290, "Musik");
    settings.musicSlider = VolumeSlider(world, audio.transform(), "SliderMusic", -290);
    RowLabel(world, audio.transform(), -410, "Efek Suara");
    settings.sfxSlider = VolumeSlider(world, audio.transform(), "SliderSfx", -410);

    // Grafis: the quality levels by their names, the four rates, then the two switches.
    GameObject& graphics = TabContent(world, card, "Content Grafis");
    RowLabel(world, graphics.transform(), -270, "Kualitas");
    settings.graphicsButtons =
        OptionRow(world, graphics.transform(), "Quality", -270, {"Rendah", "Sedang", "Tinggi"}, 182);
    RowLabel(world, graphics.transform(), -380, "Laju Frame");
    std::vector<std::string> rates;
    // The labels are read from the component's own options, so button i shows the rate at index i.
    for (int rate : settings.fpsOptions) rates.push_back(std::to_string(rate));
    settings.frameRateButtons = OptionRow(world, graphics.transform(), "FrameRate", -380, rates, 132);
    RowLabel(world, graphics.transform(), -490, "Pasca-pemrosesan");
    settings.postProcessingToggle = CheckBox(world, graphics.transform(), "TogglePostProcessing", -490);
    RowLabel(world, graphics.transform(), -600, "Tampilkan FPS");
    settings.showFpsToggle = CheckBox(world, graphics.transform(), "ToggleShowFps", -600);

    // Bahasa: each language by its own name, in the order of the available locales.
    GameObject& language = TabContent(world, card, "Content Bahasa");
    RowLabel(world, language.transform(), -290, "Bahasa");
    std::vector<std::string> languages;
    for (const auto& locale : engine::Localization::AvailableLocales())
        languages.push_back(locale.displayName);
    settings.languageButtons = OptionRow(world, language.transform(), "Language", -290, languages, 280);

    // Same order as the tab buttons, so an index means the same tab in both lists.
    settings.listContentCategory = {audio, graphics, language};
    graphics.SetActive(false);
    language.SetActive(false);
    return panel;
}
