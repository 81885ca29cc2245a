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
    // Returns a reference to a component that the world owns, so it must not be used after the
    // object is destroyed.
    engine::Text& MakeLabel(const std::string& source, bool active = true) {
        engine::Text* made = nullptr;
        // Filled in by the callback, so the dereference below relies on Build running it before it
        // returns.
        world.Build([&] {
            engine::GameObject& go = world.CreateObject("Label");
            made = &go.AddComponent<engine::Text>();
            // The source is set before the object may be made inactive, so a hidden label knows
            // its text from the start.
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
        const char* english;
    };
    for (Case c : {Case{"Pengaturan", "Settings"}, Case{"Grafis", "Graphics"}, Case{"Bahasa", "Language"},
                   Case{"Rendah", "Low"}, Case{"Sedang", "Medium"}, Case{"Tinggi", "High"}}) {
        // The sources are themselves Indonesian, so locale 0 gives each one back and only locale 1
        // changes it.
        EXPECT_EQ(Localization::TranslateIn(0, c.source), c.source);
        EXPECT_EQ(Localization::TranslateIn(1, c.source), c.english);
        EXPECT_TRUE(Localization::IsTranslated(c.source));
    }
    EXPECT_EQ(Localization::TranslateIn(1, "Tidak ada di tabel"), "Tidak ada di tabel");
    EXPECT_FALSE(Localization::IsTranslated("Tidak ada di tabel"));
    EXPECT_FALSE(Localization::IsTranslated("Audio")) << "the same word in both languages";
    EXPECT_FALSE(Localization::IsTranslated("")) << "the catalogue header is no label";
    // With two locales the valid indices are 0 and 1; any text asked for under index 5 falls back
    // to its source.
    EXPECT_EQ(Localization::TranslateIn(5, "Pengaturan"), "Pengaturan");
    // Neither an unknown text nor an unknown index may log a warning when looked up, unlike
    // selecting a locale that does not exist.
    EXPECT_EQ(log.Count(LogLevel::Warning), 0);
}

TEST_F(LocalizationTest, SelectingALocaleTellsTheListenersOnlyWhenItChanges) {
    int told = 0;
    Localization::Of(world).onLocaleChanged.AddListener([&] { ++told; });
    // Locale 0 is already selected at the start, so this is no change and nobody is told.
    Localization::SetSelectedLocale(0);
    EXPECT_EQ(told, 0);
    Localization::SetSelectedLocale(1);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(Localization::Translate("Pengaturan"), "Settings");
    // The values just below and just above the valid range: each leaves locale 1 selected and logs
    // one warning, hence the 2 below.
    for (int outside : {-1, 2}) {
        Localization::SetSelectedLocale(outside);
        EXPECT_EQ(Localization::SelectedLocaleIndex(), 1);
    }
    EXPECT_EQ(told, 1);
    EXPECT_EQ(log.Count(LogLevel::Warning), 2);
}

TEST_F(LocalizationTest, LabelsFollowTheSelectedLocaleAtOnceShownOrNot) {
    engine::Text& shown = MakeLabel("Pengaturan");
    engine::Text& hidden = MakeLabel("Keluar", false);
    EXPECT_EQ(shown.text(), "Pengaturan");
    Localization::SetSelectedLocale(1);
    EXPECT_EQ(shown.text(), "Settings");
    // The locale changed while this label was inactive; once active it must show the new language,
    // not the one it was built with.
    hidden.gameObject().SetActive(true);
    EXPECT_EQ(hidden.text(), "Quit");
    Localization::SetSelectedLocale(0);
    EXPECT_EQ(shown.text(), "Pengaturan");
    EXPECT_EQ(hidden.text(), "Keluar");
}

TEST_F(LocalizationTest, ALabelThatOtherCodeRewroteKeepsThatText) {
    engine::Text& label = MakeLabel("Memuat...");
    // Goes past LocalizedText straight to the label. From then on a locale change must leave the
    // text alone, until SetSource ties the label to a source again and shows it in the locale now
    // selected.
    label.setText("Rp1.500");
    Localization::SetSelectedLocale(1);
    EXPECT_EQ(label.text(), "Rp1.500");
    label.gameObject().GetComponent<engine::LocalizedText>()->SetSource("Simpan");
    EXPECT_EQ(label.text(), "Save");
}

TEST_F(LocalizationTest, ADestroyedLabelIsNoLongerTold) {
    engine::Text& label = MakeLabel("Main");
    world.Destroy(label.gameObject());
    // One frame lets the destruction finish before the listeners are counted.
    world.RunFrames(1);
    EXPECT_EQ(Localization::Of(world).onLocaleChanged.ListenerCount(), 0);
    // No check follows; the change must simply not reach the destroyed label.
    Localization::SetSelectedLocale(1);
}

// Every text of one table has its translation in the other: both list the same sources.
TEST(LocalizationTablesTest, BothTablesTranslateTheSameSources) {
    // Collects the msgid lines in file order, leaving out the header entry with its empty msgid.
    // The comparison below thus demands the same order as well as the same texts.
    auto sources = [](const char* language) {
        std::ifstream in(std::string(ESGABUS_SOURCE_DIR) + "/assets/locale/" + language + ".po");
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("msgid \"", 0) == 0 && line != "msgid \"\"") out.push_back(line);
        return out;
    };
    const auto indonesian = sources("id");
    // A file that cannot be opened yields an empty list, and two empty lists would compare equal,
    // so a minimum size is required first.
    EXPECT_GT(indonesian.size(), 10u);
    EXPECT_EQ(indonesian, sources("en"));
}

}  // namespace
