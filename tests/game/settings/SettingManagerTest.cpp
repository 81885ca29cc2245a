// The settings manager: loading at creation, applying in the first frame and after every
// change, storing the whole record, and the damaged stored texts it repairs.
#include "game/settings/SettingManager.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/platform/Application.hpp"
#include "engine/platform/Localization.hpp"
#include "game/settings/SettingsFixture.hpp"

namespace {

using engine::LogLevel;
using game_testing::kDefaultText;
using game_testing::SettingsFixture;
using game_testing::StoredSettings;

class SettingManagerTest : public SettingsFixture {};

TEST_F(SettingManagerTest, EmptyStoreGetsTheDefaultsAtCreationAppliedThenAndInTheFirstFrame) {
    MakeAll();
    EXPECT_EQ(Stored(), kDefaultText);
    EXPECT_EQ(StoredOnDisk(), kDefaultText) << "stored and flushed during creation";
    // The listener joins in the same Build that adds the component and still hears the application
    // at creation, so the count is 1 here and 2 after the first frame.
    EXPECT_EQ(applications, 1);
    // The fixture starts both sources at 0.3, so 1.0 shows that the application at creation
    // reached them.
    EXPECT_EQ(music->volume(), 1.0f);
    EXPECT_EQ(effects->volume(), 1.0f);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    Frames(1);
    EXPECT_EQ(applications, 2);
    EXPECT_EQ(settings->currentSettings, GameSettings{});
}

// Reverses the order of MakeAll and makes no core manager, so creation and the first frame also
// have to work without a frame counter.
TEST_F(SettingManagerTest, ASoundManagerMadeLaterGetsTheVolumesInTheFirstFrame) {
    MakeSettings();
    MakeSound();
    EXPECT_EQ(music->volume(), 0.3f) << "no sound manager at creation: the volumes are skipped";
    EXPECT_EQ(effects->volume(), 0.3f);
    Frames(1);
    EXPECT_EQ(music->volume(), 1.0f);
    EXPECT_EQ(effects->volume(), 1.0f);
}

class StoredSettingsTest : public SettingsFixture {
protected:
    // Each of the seven values differs from its default, so a member that is lost on the way shows
    // up as the default.
    StoredSettingsTest()
        : SettingsFixture(StoredSettings(
              R"({"musicVolume":0.25,"sfxVolume":0.5,"graphicsQuality":2,"targetFrameRate":90,"languageIndex":1,)"
              R"("postProcessing":false,"showFps":false})")) {}
};

TEST_F(StoredSettingsTest, AStoredRecordIsReadAtCreationAndAppliedInTheFirstFrameWithoutBeingWritten) {
    MakeAll();
    EXPECT_EQ(applications, 0) << "a stored record is not applied at creation";
    EXPECT_EQ(music->volume(), 0.3f);
    // Counted after creation, so the comparison at the end covers the writes of the first frame
    // alone.
    const int sets = world.prefs().setCount();
    Frames(1);
    EXPECT_EQ(music->volume(), 0.25f);
    EXPECT_EQ(effects->volume(), 0.5f);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(engine::Localization::SelectedLocaleIndex(), 1);
    EXPECT_FALSE(fpsText->enabled());
    EXPECT_EQ(applications, 1);
    EXPECT_EQ(settings->currentSettings, GameSettings::FromJson(Stored()));
    EXPECT_EQ(world.prefs().setCount(), sets);
}

TEST_F(SettingManagerTest, SetShowFPSFalseHidesTheCounterAtOnceAndStoresIt) {
    MakeAll();
    Frames(1);
    // Without this precondition the test would also pass with a counter that had been hidden all
    // along.
    ASSERT_TRUE(fpsText->enabled());
    // No frame runs between this call and the checks, so the counter has to be hidden and the
    // record written to disk within the call itself.
    settings->SetShowFPS(false);
    EXPECT_FALSE(fpsText->enabled());
    EXPECT_FALSE(fpsBackground->enabled());
    EXPECT_NE(StoredOnDisk().find(R"("showFps":false)"), std::string::npos) << StoredOnDisk();
}

TEST_F(SettingManagerTest, SetPostProcessingChangesOnlyTheRecordAndTellsTheListeners) {
    MakeAll();
    Frames(1);
    // The game's own state before: volumes, quality, rate, locale, counter.
    music->setVolume(0.7f);
    // Both values are set past the manager, whose record still holds 1.0 and 60. The next
    // application therefore overwrites 0.7 and 75, although the call changes neither member.
    engine::Application::setTargetFrameRate(75);
    const int quality = engine::QualitySettings::GetQualityLevel();
    const int before = applications;
    std::string expected = kDefaultText;
    // 21 is the length of "postProcessing":true, that is 16 for the quoted name, 1 for the colon
    // and 4 for the value. If the member is renamed, find returns npos and replace throws.
    expected.replace(expected.find(R"("postProcessing":true)"), 21, R"("postProcessing":false)");

    settings->SetPostProcessing(false);
    EXPECT_EQ(applications, before + 1);
    EXPECT_EQ(StoredOnDisk(), expected);
    EXPECT_FALSE(settings->currentSettings.postProcessing);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), quality);
    EXPECT_EQ(engine::Localization::SelectedLocaleIndex(), 0);
    EXPECT_TRUE(fpsText->enabled());
    // Applying sets the volumes and the rate again from the record, which did not change them:
    // the record's own values, not the post-processing choice, are what reaches the game.
    EXPECT_EQ(music->volume(), 1.0f);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
}

TEST_F(SettingManagerTest, EverySetterWritesAndFlushesTheStoreOnceAndAppliesOnce) {
    MakeAll();
    Frames(1);
    struct Case {
        const char* name;
        std::function<void(SettingManager&)> set;
        const char* storedMember;
    };
    // The cases run in this order on one manager, so their changes add up to the record compared
    // after the loop. Each value differs from the default, so no member text can be found before
    // its own setter has run.
    const std::vector<Case> cases = {
        {"SetMusicVolume", [](SettingManager& s) { s.SetMusicVolume(0.5f); }, R"("musicVolume":0.5)"},
        {"SetSfxVolume", [](SettingManager& s) { s.SetSfxVolume(0.1f); }, R"("sfxVolume":0.1)"},
        {"SetGraphics", [](SettingManager& s) { s.SetGraphics(0); }, R"("graphicsQuality":0)"},
        {"SetFrameRate", [](SettingManager& s) { s.SetFrameRate(30); }, R"("targetFrameRate":30)"},
        {"SetLanguage", [](SettingManager& s) { s.SetLanguage(1); }, R"("languageIndex":1)"},
        {"SetPostProcessing", [](SettingManager& s) { s.SetPostProcessing(false); },
         R"("postProcessing":false)"},
        {"SetShowFPS", [](SettingManager& s) { s.SetShowFPS(false); }, R"("showFps":false)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counters are read anew for each case, which holds every setter to exactly one write,
        // one flush and one application, whatever the earlier cases did.
        const int sets = world.prefs().setCount();
        const int saves = world.prefs().saveCount();
        const int before = applications;
        c.set(*settings);
        EXPECT_EQ(world.prefs().setCount(), sets + 1);
        EXPECT_EQ(world.prefs().saveCount(), saves + 1);
        EXPECT_EQ(applications, before + 1);
        // A substring search would also accept 0.10000000149 for 0.1, or 300 for 30. The
        // comparison with the whole text after the loop rules that out.
        EXPECT_NE(StoredOnDisk().find(c.storedMember), std::string::npos) << StoredOnDisk();
    }
    EXPECT_EQ(
        StoredOnDisk(),
        R"({"musicVolume":0.5,"sfxVolume":0.1,"graphicsQuality":0,"targetFrameRate":30,"languageIndex":1,)"
        R"("postProcessing":false,"showFps":false})");
    EXPECT_EQ(music->volume(), 0.5f);
    EXPECT_EQ(effects->volume(), 0.1f);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);
    EXPECT_EQ(engine::Localization::SelectedLocaleIndex(), 1);
}

TEST_F(SettingManagerTest, SettingsSurviveAPreferenceWipeAndAreStoredWholeAtTheNextChange) {
    MakeAll();
    Frames(1);
    settings->SetMusicVolume(0.5f);
    settings->SetFrameRate(120);
    engine::PlayerPrefs::DeleteAll();
    engine::PlayerPrefs::Save();
    // StoredOnDisk gives an empty string when the file is missing or unreadable as well as when
    // the key is gone, so this check does not tell these apart.
    EXPECT_EQ(StoredOnDisk(), "");
    Frames(3);
    EXPECT_EQ(settings->currentSettings.musicVolume, 0.5f);
    EXPECT_EQ(music->volume(), 0.5f);
    settings->SetShowFPS(false);
    // The 0.5 and 120 were wiped from the store and can only come from the record in memory.
    // Writing just the changed member, or reading the store again first, would lose them.
    EXPECT_EQ(
        StoredOnDisk(),
        R"({"musicVolume":0.5,"sfxVolume":1.0,"graphicsQuality":1,"targetFrameRate":120,"languageIndex":0,)"
        R"("postProcessing":true,"showFps":false})");
}

TEST_F(SettingManagerTest, ASecondSettingManagerDestroysItsOwnObject) {
    MakeAll();
    // MakeSettings overwrites the fixture's pointer, so the first manager has to be remembered
    // before the second is made.
    SettingManager* first = settings;
    MakeSettings();
    // Taken before the frame runs, because the settings pointer must not be followed once its
    // object is gone. The Ref turns false instead.
    engine::Ref<engine::GameObject> second = settings->gameObject();
    Frames(1);
    EXPECT_EQ(SettingManager::Instance.get(), first);
    EXPECT_FALSE(second) << "the duplicate's object is destroyed";
    // The second manager has a listener on the same counter, so an application by it would raise
    // the count above 2.
    EXPECT_EQ(applications, 2) << "only the first manager applies (creation and first frame)";
}

// A stored text that does not read back as a whole record: the game starts with usable
// settings, the log keeps the damaged text, and the repaired record is stored whole.
struct Damaged {
    // Becomes part of the test's name, so it has to be unique in the table and consist of letters,
    // digits or underscores.
    const char* name;
    std::string stored;
    GameSettings expected;
};

// The callers below assign the whole record, so nothing of the starting defaults remains. Their
// values follow the order of the members in the JSON text.
GameSettings With(std::function<void(GameSettings&)> change) {
    GameSettings s;
    change(s);
    return s;
}

// Text that does not parse to a JSON object loses everything and gives the defaults. NaN is not
// JSON, and 1e999 overflows a double, so either one costs the whole record. If the text parses,
// only the bad members are replaced: in RateBeyondAnInt the rate becomes 60 and showFps becomes
// true, while 0.2, 0.4, 0, 1 and false are kept. A quality of 7 becomes the default 1, not the
// nearest level.
const std::vector<Damaged>& DamagedCases() {
    static const std::vector<Damaged> cases = {
        {"Empty", "", {}},
        {"NotJson", "musicVolume=0.2", {}},
        {"NotAnObject", "[0.2,0.2]", {}},
        {"MemberMissing",
         R"({"musicVolume":0.2,"graphicsQuality":2,"targetFrameRate":30,"languageIndex":1,"postProcessing":false,"showFps":false})",
         With([](GameSettings& s) { s = {0.2f, 1.0f, 2, 30, 1, false, false}; })},
        {"QualityOutsideTheLevels",
         R"({"musicVolume":0.2,"sfxVolume":0.4,"graphicsQuality":7,"targetFrameRate":30,"languageIndex":1,"postProcessing":false,"showFps":false})",
         With([](GameSettings& s) { s = {0.2f, 0.4f, 1, 30, 1, false, false}; })},
        {"LanguageBeforeTheList",
         R"({"musicVolume":0.2,"sfxVolume":0.4,"graphicsQuality":0,"targetFrameRate":30,"languageIndex":-1,"postProcessing":false,"showFps":false})",
         With([](GameSettings& s) { s = {0.2f, 0.4f, 0, 30, 0, false, false}; })},
        {"VolumeOfTheWrongType",
         R"({"musicVolume":"loud","sfxVolume":0.4,"graphicsQuality":0,"targetFrameRate":30,"languageIndex":1,"postProcessing":false,"showFps":false})",
         With([](GameSettings& s) { s = {1.0f, 0.4f, 0, 30, 1, false, false}; })},
        {"NaN",
         R"({"musicVolume":NaN,"sfxVolume":0.4,"graphicsQuality":0,"targetFrameRate":30,"languageIndex":1,"postProcessing":false,"showFps":false})",
         {}},
        {"VolumeAboveOne",
         R"({"musicVolume":0.2,"sfxVolume":1.5,"graphicsQuality":0,"targetFrameRate":30,"languageIndex":1,"postProcessing":false,"showFps":false})",
         With([](GameSettings& s) { s = {0.2f, 1.0f, 0, 30, 1, false, false}; })},
        {"NumberBeyondAnyFloat",
         R"({"musicVolume":1e999,"sfxVolume":0.4,"graphicsQuality":0,"targetFrameRate":30,"languageIndex":1,"postProcessing":false,"showFps":false})",
         {}},
        {"RateBeyondAnInt",
         R"({"musicVolume":0.2,"sfxVolume":0.4,"graphicsQuality":0,"targetFrameRate":99999999999,"languageIndex":1,"postProcessing":false,"showFps":"no"})",
         With([](GameSettings& s) { s = {0.2f, 0.4f, 0, 60, 1, false, true}; })},
    };
    return cases;
}

// GoogleTest finds this through the namespace of Damaged and prints the case name on a failure;
// otherwise it would dump the bytes of the struct.
void PrintTo(const Damaged& c, std::ostream* out) { *out << c.name; }

class DamagedSettingsTest : public SettingsFixture, public ::testing::WithParamInterface<Damaged> {
protected:
    // GoogleTest sets the parameter before it constructs the test, so GetParam can already be used
    // for the base class.
    DamagedSettingsTest() : SettingsFixture(StoredSettings(GetParam().stored)) {}
};

TEST_P(DamagedSettingsTest, StartsWithUsableSettingsLogsTheTextAndStoresTheRecordWhole) {
    MakeAll();
    // Two frames follow the creation, so the count of one error below also shows that the repair
    // is not reported again while the game runs.
    Frames(2);
    const Damaged& c = GetParam();
    EXPECT_EQ(settings->currentSettings, c.expected);
    EXPECT_EQ(StoredOnDisk(), c.expected.ToJson());
    EXPECT_EQ(log.Count(LogLevel::Error), 1) << LogText();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Settings: ")) << LogText();
    // The damaged text is quoted as a JSON string.
    const std::string quoted = nlohmann::json(c.stored).dump();
    EXPECT_TRUE(log.Contains(LogLevel::Error, quoted)) << LogText();
    EXPECT_EQ(music->volume(), c.expected.musicVolume);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedSettingsTest, ::testing::ValuesIn(DamagedCases()),
                         [](const auto& param) { return std::string(param.param.name); });

class HugeDamagedSettingsTest : public SettingsFixture {
protected:
    // The text stops being JSON at its second character, where a member name or a closing brace
    // would have to stand.
    HugeDamagedSettingsTest() : SettingsFixture(StoredSettings(std::string(100000, '{'))) {}
};

TEST_F(HugeDamagedSettingsTest, TheLogQuotesABoundedPartOfALongDamagedText) {
    MakeAll();
    // Stops here unless there is exactly one error, since the loop below would check nothing in a
    // log without any.
    ASSERT_EQ(log.Count(LogLevel::Error), 1);
    for (const auto& entry : log.Entries())
        if (entry.level == LogLevel::Error) {
            EXPECT_LT(entry.text.size(), 1000u);
            // The quote is cut, so the entry has to state the full length of the text for a reader
            // to know how much is left out.
            EXPECT_NE(entry.text.find("(100000 bytes)"), std::string::npos) << entry.text;
        }
    EXPECT_EQ(StoredOnDisk(), kDefaultText);
}

}  // namespace
