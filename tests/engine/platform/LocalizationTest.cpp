// The two languages, their string tables as the build compiled them, and labels that follow
// the selected locale at once.
#include "engine/platform/Localization.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/EngineTestWorld.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/LocalizedText.hpp"
#include "engine/ui/Text.hpp"

namespace {

using engine::Localization;
using engine::LogLevel;

class LocalizationTest : public engine_testing::EngineTestWorld {
protected:
    engine::Text& MakeLabel(const std::string& source, bool active = true) {
        engine::Text* made = nullptr;
        world.Build([&] {
            engine::GameObject& go = world.CreateObject("Label");
            made = &go.AddComponent<engine::Text>();
            go.AddComponent<engine::LocalizedText>().SetSource(source);
            go.SetActive(active);
        });
        return *made;
    }
};

TEST_F(LocalizationTest, BahasaIndonesiaComesFirstAndEnglishSecond) {
    const auto& locales = Localization::AvailableLocales();
    ASSERT_EQ(locales.size(), 2u);
    EXPECT_EQ(locales[0].code, "id");
    EXPECT_EQ(locales[0].displayName, "Bahasa Indonesia");
    EXPECT_EQ(locales[1].code, "en");
    EXPECT_EQ(locales[1].displayName, "English");
    EXPECT_EQ(Localization::SelectedLocaleIndex(), 0);
}

TEST_F(LocalizationTest, TheCompiledTablesTranslateWithoutAnyInstalledSystemLocale) {
    struct Case {
        const char* source;
        const char* indonesian;
    };
    for (Case c : {Case{"Settings", "Pengaturan"}, Case{"Graphics", "Grafis"}, Case{"Language", "Bahasa"},
                   Case{"Low", "Rendah"}, Case{"Medium", "Sedang"}, Case{"High", "Tinggi"}}) {
        EXPECT_EQ(Localization::TranslateIn(0, c.source), c.indonesian);
        EXPECT_EQ(Localization::TranslateIn(1, c.source), c.source);
    }
    EXPECT_EQ(Localization::TranslateIn(0, "Not in any table"), "Not in any table");
    EXPECT_EQ(Localization::TranslateIn(5, "Settings"), "Settings");
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(LocalizationTest, SelectingALocaleTellsTheListenersOnlyWhenItChanges) {
    int told = 0;
    Localization::Of(world).onLocaleChanged.AddListener([&] { ++told; });
    Localization::SetSelectedLocale(0);
    EXPECT_EQ(told, 0);
    Localization::SetSelectedLocale(1);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(Localization::Translate("Settings"), "Settings");
    for (int outside : {-1, 2}) {
        Localization::SetSelectedLocale(outside);
        EXPECT_EQ(Localization::SelectedLocaleIndex(), 1);
    }
    EXPECT_EQ(told, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST_F(LocalizationTest, LabelsFollowTheSelectedLocaleAtOnceShownOrNot) {
    engine::Text& shown = MakeLabel("Settings");
    engine::Text& hidden = MakeLabel("Quit", false);
    EXPECT_EQ(shown.text(), "Pengaturan");
    Localization::SetSelectedLocale(1);
    EXPECT_EQ(shown.text(), "Settings");
    hidden.gameObject().SetActive(true);
    EXPECT_EQ(hidden.text(), "Quit");
    Localization::SetSelectedLocale(0);
    EXPECT_EQ(shown.text(), "Pengaturan");
    EXPECT_EQ(hidden.text(), "Keluar");
}

TEST_F(LocalizationTest, ADestroyedLabelIsNoLongerTold) {
    engine::Text& label = MakeLabel("Play");
    world.Destroy(label.gameObject());
    world.RunFrames(1);
    EXPECT_EQ(Localization::Of(world).onLocaleChanged.ListenerCount(), 0);
    Localization::SetSelectedLocale(1);
}

// Every text of one table has its translation in the other: both list the same sources.
TEST(LocalizationTablesTest, BothTablesTranslateTheSameSources) {
    auto sources = [](const char* language) {
        std::ifstream in(std::string(ESGABUS_SOURCE_DIR) + "/assets/locale/" + language + ".po");
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("msgid \"", 0) == 0 && line != "msgid \"\"") out.push_back(line);
        return out;
    };
    const auto indonesian = sources("id");
    EXPECT_GT(indonesian.size(), 10u);
    EXPECT_EQ(indonesian, sources("en"));
}

}  // namespace
