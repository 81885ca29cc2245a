// The settings panel of the real shop, opened from the main menu and driven with the virtual
// mouse the way a player does.
#include "game/settings/PanelSetting.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/input/InputSystem.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Localization.hpp"
#include "engine/platform/PreferenceStore.hpp"
#include "engine/render/RenderQuality.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Slider.hpp"
#include "engine/ui/Text.hpp"
#include "engine/ui/Toggle.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/CoreTestFiles.hpp"
#include "game/settings/ButtonOptionSetting.hpp"
#include "game/settings/SettingManager.hpp"
#include "game/settings/SoundManager.hpp"
#include "game/ui/FrontDoorKit.hpp"
#include "game/ui/PanelTestKit.hpp"

namespace {

using game_testing::FindNamed;
using game_testing::kTick;
using game_testing::TicksFor;

// A returning player (a name, money, the stored settings), so the menu opens at start.
class PanelSettingTest : public game_testing::ShopTestWorld {
protected:
    // The stored text is a parameter so that a derived fixture can start from another record. The
    // lambda holds its own copy of it and writes the files that the world starts from.
    explicit PanelSettingTest(const std::string& stored = GameSettings{}.ToJson())
        : ShopTestWorld([stored](const std::filesystem::path& dir) {
              game_testing::WritePrefs(dir, {{"PlayerName", "Ani"}, {"GameSettings", stored}});
              game_testing::WriteBytes(dir / "save.json", game_testing::SaveText(5000));
          }) {}

    // The shop with the menu open, then the settings panel opened from it.
    void OpenSettings() {
        // The order matters: the menu has to be open before its settings button can be clicked,
        // and the panel needs its own wait before a test uses it.
        BuildShop();
        Settle();
        Click("ButtonSettings");
        Settle();
        ASSERT_TRUE(Object("PanelSetting").activeSelf());
    }
    // Half a second of ticks. Tests call this after a panel opens or closes, before they look at
    // which one is active.
    void Settle() { Frames(TicksFor(0.5), kTick); }
    engine::GameObject& Object(const std::string& name) {
        engine::GameObject* go = FindNamed(world, name);
        EXPECT_NE(go, nullptr) << name;
        return *go;
    }
    // Runs one more frame after the click, so the checks that follow see its effects without a
    // wait of their own.
    void Click(const std::string& name) {
        game_testing::Click(world, Object(name));
        Frames(1, kTick);
    }
    template <class T>
    T& Get(const std::string& name) {
        return *Object(name).GetComponent<T>();
    }
    std::string LabelOf(const std::string& name) {
        return Object(name).GetComponentInChildren<engine::Text>(true)->text();
    }
    // Goes through the manager on each call, so a test sees the settings as they are now, not a
    // copy from before a click.
    const GameSettings& Current() { return SettingManager::Instance->currentSettings; }
    // Reads the file again on each call, so a value that was set but not saved does not show up.
    // The settings are a JSON text held as a string inside the preferences JSON; without that key
    // the result is empty.
    std::string StoredOnDisk() {
        auto doc =
            nlohmann::json::parse(game_testing::ReadBytes(dataDir.Path() / "prefs.json"), nullptr, false);
        return doc.value("GameSettings", "");
    }
    // Which options of a row are marked as the current choice (not clickable, inactive colours).
    std::vector<bool> Marks(const std::vector<std::string>& names) {
        std::vector<bool> out;
        for (const auto& name : names) {
            auto& option = Get<ButtonOptionSetting>(name);
            // The button decides whether an option counts as marked, and both colours must then
            // agree with it. The result follows the order of the names: {false, true, false} means
            // the second option is current.
            const bool marked = !option.buttonOption->interactable;
            const auto* face = Object(name).GetComponent<engine::Image>();
            // The true argument includes inactive children, since rows are also checked while
            // their tab is closed.
            const auto* label = Object(name).GetComponentInChildren<engine::Text>(true);
            EXPECT_EQ(face->color, marked ? option.inactiveBg : option.activeBg) << name;
            EXPECT_EQ(label->color, marked ? option.inactiveText : option.activeText) << name;
            out.push_back(marked);
        }
        return out;
    }
    // The position in each of these lists is the index the settings use: "Quality Tinggi" is third
    // and gives quality level 2, "Language English" is second and gives language 1.
    const std::vector<std::string> kQuality{"Quality Rendah", "Quality Sedang", "Quality Tinggi"};
    const std::vector<std::string> kRates{"FrameRate 30", "FrameRate 60", "FrameRate 90", "FrameRate 120"};
    const std::vector<std::string> kLanguages{"Language Bahasa Indonesia", "Language English"};
    // Runs parallel to kTabs: content i belongs to tab i, and the tab test relies on that.
    const std::vector<std::string> kContents{"Content Audio", "Content Grafis", "Content Bahasa"};
    const std::vector<std::string> kTabs{"Tab Audio", "Tab Grafis", "Tab Bahasa"};
};

TEST_F(PanelSettingTest, WithTheDefaultsEachRowMarksItsCurrentChoiceAndTheFirstTabIsOpen) {
    OpenSettings();
    EXPECT_EQ(Marks(kQuality), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(Marks(kRates), (std::vector<bool>{false, true, false, false}));
    EXPECT_EQ(Marks(kLanguages), (std::vector<bool>{true, false}));
    EXPECT_TRUE(Object("Content Audio").activeSelf());
    EXPECT_FALSE(Object("Content Grafis").activeSelf());
    EXPECT_FALSE(Get<engine::Button>("Tab Audio").interactable);
}

TEST_F(PanelSettingTest, ATabClickShowsOnlyItsContentAndMakesOnlyItsButtonUnclickable) {
    OpenSettings();
    // Tab 0 is open at the start and an open tab's button cannot be clicked, so the sequence never
    // asks for the same tab twice in a row.
    for (int tab : {2, 1, 0, 2}) {
        SCOPED_TRACE(tab);
        Click(kTabs[static_cast<size_t>(tab)]);
        // Checks all three after each click, so a content left open or a button left unclickable
        // by an earlier click fails too.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(Object(kContents[static_cast<size_t>(i)]).activeSelf(), i == tab);
            EXPECT_EQ(Get<engine::Button>(kTabs[static_cast<size_t>(i)]).interactable, i != tab);
        }
    }
}

TEST_F(PanelSettingTest, OptionClicksApplyStoreAndMoveTheMarks) {
    OpenSettings();
    Click("Tab Grafis");
    Click("FrameRate 90");
    // One click has to reach three places: the application's live rate, the settings in memory and
    // the file on disk.
    EXPECT_EQ(engine::Application::targetFrameRate(), 90);
    EXPECT_EQ(Current().targetFrameRate, 90);
    EXPECT_NE(StoredOnDisk().find(R"("targetFrameRate":90)"), std::string::npos) << StoredOnDisk();
    EXPECT_EQ(Marks(kRates), (std::vector<bool>{false, false, true, false}));
    Click("Quality Tinggi");
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(Marks(kQuality), (std::vector<bool>{false, false, true}));
    Click("Quality Tinggi");  // the current choice cannot be clicked again
    EXPECT_EQ(Marks(kQuality), (std::vector<bool>{false, false, true}));
    Click("Tab Bahasa");
    Click("Language English");
    EXPECT_EQ(engine::Localization::SelectedLocaleIndex(), 1);
    EXPECT_EQ(Marks(kLanguages), (std::vector<bool>{false, true}));
    // Comparing the whole record shows that each store keeps the earlier choices and leaves the
    // untouched members at their defaults.
    EXPECT_EQ(
        StoredOnDisk(),
        R"({"musicVolume":1.0,"sfxVolume":1.0,"graphicsQuality":2,"targetFrameRate":90,"languageIndex":1,)"
        R"("postProcessing":true,"showFps":true})");
}

TEST_F(PanelSettingTest, EnglishReachesEveryLabelOfTheSceneAtOnceAndBahasaBringsThemBack) {
    OpenSettings();
    Click("Tab Bahasa");
    Click("Language English");
    // Takes the first Text found under the panel, so it depends on the order of the panel's
    // children.
    EXPECT_EQ(Object("PanelSetting").GetComponentInChildren<engine::Text>(true)->text(), "Settings");
    EXPECT_EQ(LabelOf("Tab Grafis"), "Graphics");
    EXPECT_EQ(LabelOf("Tab Bahasa"), "Language");
    Click("Tab Grafis");  // labels of a tab not yet shown read their text when it opens
    EXPECT_EQ(LabelOf("Quality Rendah"), "Low");
    EXPECT_EQ(LabelOf("Tab Grafis"), "Graphics");
    // These two check that the change also reaches labels outside the settings panel.
    EXPECT_EQ(LabelOf("ButtonPlay"), "Play");
    EXPECT_EQ(LabelOf("ButtonSettings"), "Settings");
    EXPECT_EQ(LabelOf("Language English"), "English") << "a language keeps its own name";
    EXPECT_EQ(LabelOf("Language Bahasa Indonesia"), "Bahasa Indonesia");
    Click("Tab Bahasa");
    Click("Language Bahasa Indonesia");
    EXPECT_EQ(LabelOf("Tab Grafis"), "Grafis");
    EXPECT_EQ(LabelOf("ButtonPlay"), "Main");
}

TEST_F(PanelSettingTest, DraggingTheMusicSliderStoresEveryChangeAndReachesTheMusic) {
    OpenSettings();
    engine::Slider& slider = Get<engine::Slider>("SliderMusic");
    engine::Mouse& mouse = engine::InputSystem::Require(world).mouse();
    const engine::Vector2 centre = game_testing::ScreenCentre(world, slider.gameObject());
    std::array<engine::Vector2, 4> corners;
    ASSERT_TRUE(engine::Canvas::GetScreenCorners(slider.gameObject(),
                                                 engine::EventSystem::Of(world).screenSize(), corners));
    // Corner 0 lies on the left edge and corner 3 on the right, so left + width * 0.3 is the point
    // three tenths along the slider.
    const float left = corners[0].x, width = corners[3].x - corners[0].x;
    // The counts are taken as a baseline because only writes made by the drag matter here.
    const int setsBefore = world.prefs().setCount();
    const int savesBefore = world.prefs().saveCount();
    mouse.MoveTo({left + width * 0.2f, centre.y});
    mouse.SetButton(engine::MouseButton::Left, true);
    Frames(1, kTick);
    // The press alone already moves the value to about 0.2, so it is the first of the changes
    // counted below.
    std::vector<float> seen{slider.value()};
    // With the press this gives 0.2, 0.3, 0.45, 0.45 and 0.6: five frames but four different
    // values, hence four sets and four saves. The repeated 0.45 must add none.
    for (float at : {0.3f, 0.45f, 0.45f, 0.6f}) {
        mouse.MoveTo({left + width * at, centre.y});
        Frames(1, kTick);
        if (slider.value() != seen.back()) seen.push_back(slider.value());
        EXPECT_EQ(Current().musicVolume, slider.value());
        EXPECT_EQ(SoundManager::Instance->BGMSource->volume(), slider.value());
        // Exact equality holds because a volume survives being written as text and read back
        // unchanged.
        EXPECT_EQ(GameSettings::FromJson(StoredOnDisk()).musicVolume, slider.value());
    }
    // The release comes before the counts are compared, so an extra store on letting go would show
    // up as a fifth.
    mouse.SetButton(engine::MouseButton::Left, false);
    Frames(1, kTick);
    EXPECT_NEAR(seen.front(), 0.2f, 0.02f);
    EXPECT_NEAR(seen.back(), 0.6f, 0.02f);
    ASSERT_EQ(seen.size(), 4u) << "a frame that leaves the value where it was changes nothing";
    EXPECT_EQ(world.prefs().setCount() - setsBefore, 4);
    EXPECT_EQ(world.prefs().saveCount() - savesBefore, 4);
}

TEST_F(PanelSettingTest, TheFrameCounterToggleHidesTheCounterAtOnce) {
    OpenSettings();
    Click("Tab Grafis");
    engine::Toggle& toggle = Get<engine::Toggle>("ToggleShowFps");
    EXPECT_TRUE(toggle.isOn());
    Click("ToggleShowFps");
    EXPECT_FALSE(toggle.isOn());
    EXPECT_FALSE(Current().showFps);
    EXPECT_FALSE(Object("TextFps").GetComponent<engine::Text>()->enabled());
    // Makes sure the post pass is on first; otherwise the check for off after the click would
    // prove nothing.
    ASSERT_TRUE(engine::RenderQuality::GetPostProcessing());
    Click("TogglePostProcessing");
    EXPECT_FALSE(Current().postProcessing);
    EXPECT_FALSE(engine::RenderQuality::GetPostProcessing()) << "the scene's listener switches the post pass";
    // Both members are off in the same record, so storing the second toggle kept the first one's
    // change.
    EXPECT_NE(StoredOnDisk().find(R"("postProcessing":false,"showFps":false)"), std::string::npos)
        << StoredOnDisk();
}

TEST_F(PanelSettingTest, TheCrossAndEscapeCloseThePanelBackToTheMenu) {
    OpenSettings();
    Click("ButtonCloseSetting");
    Settle();
    EXPECT_FALSE(Object("PanelSetting").activeSelf());
    EXPECT_TRUE(Object("PanelMainMenu").activeSelf());
    // Opens the panel a second time so that escape is tried on its own, after the cross has fully
    // closed it.
    Click("ButtonSettings");
    Settle();
    game_testing::Press(world, "escape");
    Settle();
    EXPECT_FALSE(Object("PanelSetting").activeSelf());
    EXPECT_TRUE(Object("PanelMainMenu").activeSelf());
}

// Apart from the language, each stored value differs from its default, so a control that shows
// defaults instead of the stored record is caught.
class StoredSettingsPanelTest : public PanelSettingTest {
protected:
    StoredSettingsPanelTest()
        : PanelSettingTest(R"({"musicVolume":0.25,"sfxVolume":0.75,"graphicsQuality":0,"targetFrameRate":45,)"
                           R"("languageIndex":0,"postProcessing":false,"showFps":false})") {}
};

TEST_F(StoredSettingsPanelTest, TheControlsShowTheStoredValuesWithoutWritingAndARateOf45MarksNoButton) {
    BuildShop();
    Settle();
    // Taken between start-up and opening the panel, which is why this test does not use
    // OpenSettings. Filling in the sliders and toggles must not count as a change by the player.
    const int sets = world.prefs().setCount();
    Click("ButtonSettings");
    Settle();
    EXPECT_EQ(Get<engine::Slider>("SliderMusic").value(), 0.25f);
    EXPECT_EQ(Get<engine::Slider>("SliderSfx").value(), 0.75f);
    EXPECT_FALSE(Get<engine::Toggle>("TogglePostProcessing").isOn());
    EXPECT_FALSE(Get<engine::Toggle>("ToggleShowFps").isOn());
    EXPECT_EQ(world.prefs().setCount(), sets) << "showing the settings stores nothing";
    // 45 is none of 30, 60, 90 or 120, and the nearest button is not marked in its place.
    EXPECT_EQ(Marks(kRates), (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(Marks(kQuality), (std::vector<bool>{true, false, false}));
}

TEST(ButtonOptionSettingTest, AnOptionWithoutALabelChangesOnlyItsImage) {
    // Declared before the world, so the directory outlives the world that uses it.
    testing_support::TempDirectory dir;
    engine::World world{engine::WorldConfig{.dataDirectory = dir.Path()}};
    ButtonOptionSetting* option = nullptr;
    engine::Image* face = nullptr;
    world.Build([&] {
        // The object gets an image and a button but no Text child, so SetSelected has to cope with
        // the missing label.
        engine::GameObject& go = world.CreateObject("Option");
        face = &go.AddComponent<engine::Image>();
        option = &go.AddComponent<ButtonOptionSetting>();
        option->buttonOption = go.AddComponent<engine::Button>();
        option->activeBg = engine::Color(0, 1, 0);
        option->inactiveBg = engine::Color(1, 0, 0);
    });
    // The argument runs against its name: false gives the look of the current choice, unclickable
    // and in inactiveBg (red here), while true makes the option clickable again in activeBg
    // (green).
    option->SetSelected(false);
    EXPECT_FALSE(option->buttonOption->interactable);
    EXPECT_EQ(face->color, engine::Color(1, 0, 0));
    option->SetSelected(true);
    EXPECT_TRUE(option->buttonOption->interactable);
    EXPECT_EQ(face->color, engine::Color(0, 1, 0));
}

}  // namespace
