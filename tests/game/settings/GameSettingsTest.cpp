// The stored form of the settings record and the older settings record's text.
#include "game/settings/GameSettings.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/settings/SettingsSaveData.hpp"
#include "support/ScopedEnv.hpp"

namespace {

// The braces fill the record by position, so a member moved in the struct breaks this as well as
// the expected text: music 0.25, effects 0.75, quality 2, rate 90, language 1, post-processing
// off, counter on.
TEST(GameSettingsTest, TheStoredTextIsCompactJsonWithTheSevenMembersInOrder) {
    GameSettings s{0.25f, 0.75f, 2, 90, 1, false, true};
    EXPECT_EQ(
        s.ToJson(),
        R"({"musicVolume":0.25,"sfxVolume":0.75,"graphicsQuality":2,"targetFrameRate":90,"languageIndex":1,)"
        R"("postProcessing":false,"showFps":true})");
}

TEST(GameSettingsTest, EveryVolumeReadsBackToTheSameFloat) {
    // Every 99991st float from 0 to 1, up and down at once: the shortest text is written and read
    // back bit for bit.
    const uint32_t one = std::bit_cast<uint32_t>(1.0f);
    int checked = 0;
    // Bit patterns of non-negative floats sort like their values, so stepping the integer walks
    // from 0 to 1. The bits of 1.0f are 1065353216, which gives 10655 rounds; the first steps
    // above 0 are subnormal floats.
    for (uint32_t bits = 0; bits <= one; bits += 99991, ++checked) {
        GameSettings s;
        s.musicVolume = std::bit_cast<float>(bits);
        s.sfxVolume = std::bit_cast<float>(one - bits);
        std::string problems;
        GameSettings back = GameSettings::FromJson(s.ToJson(), &problems);
        ASSERT_EQ(problems, "") << s.ToJson();
        ASSERT_EQ(std::bit_cast<uint32_t>(back.musicVolume), bits) << s.ToJson();
        ASSERT_EQ(std::bit_cast<uint32_t>(back.sfxVolume), one - bits) << s.ToJson();
    }
    EXPECT_GT(checked, 10000);
    GameSettings tenth;
    // 0.1f widened to a double would print as 0.10000000149..., so the text has to be made from
    // the float. The comma in the search keeps a longer number from matching.
    tenth.musicVolume = 0.1f;
    EXPECT_NE(tenth.ToJson().find(R"("musicVolume":0.1,)"), std::string::npos) << tenth.ToJson();
}

TEST(GameSettingsTest, ARecordInAnotherOrderOrSpacingReadsWholeAndExtraMembersAreIgnored) {
    // Starts non-empty to show that a clean read clears the string instead of leaving or appending
    // to it.
    std::string problems = "stale";
    GameSettings s = GameSettings::FromJson(
        R"( { "showFps" : false, "postProcessing": false, "languageIndex": 1, "targetFrameRate": 45,
              "graphicsQuality": 0, "sfxVolume": 0, "musicVolume": 1, "volume": 3 } )",
        &problems);
    EXPECT_EQ(problems, "");
    EXPECT_EQ(s, (GameSettings{1.0f, 0.0f, 0, 45, 1, false, false}));
}

TEST(GameSettingsTest, EachUnusableMemberIsNamedInTheProblems) {
    std::string problems;
    // One bad member does not spoil the rest. -0.5 is out of range and falls back to 1, 1.5 is no
    // whole number and gives 1, the absent language gives 0, and a numeric 1 is not accepted as a
    // boolean, so post-processing stays true.
    GameSettings s = GameSettings::FromJson(
        R"({"musicVolume":-0.5,"sfxVolume":0.5,"graphicsQuality":1.5,"targetFrameRate":60,"postProcessing":1,"showFps":true})",
        &problems);
    EXPECT_EQ(s, (GameSettings{1.0f, 0.5f, 1, 60, 0, true, true}));
    for (const char* name : {"musicVolume", "graphicsQuality", "languageIndex", "postProcessing"})
        EXPECT_NE(problems.find(name), std::string::npos) << name << " in " << problems;
    EXPECT_EQ(problems.find("sfxVolume"), std::string::npos) << problems;
}

TEST(SettingsSaveDataTest, ToStringListsEightFieldsInTheCultureWithoutTheIndices) {
    testing_support::ScopedEnv lcAll("LC_ALL", "en_US.UTF-8");
    SettingsSaveData data;
    data.BGMVolume = 0.5f;
    data.SFXVolume = 1;
    data.sensitivity = 0.1f;
    data.resolution = 1920;
    data.drawDistance = 250.5f;
    data.shadow = true;
    data.showPost = true;
    // Both indices are set to non-zero values, yet the expected text has no line for them.
    data.indexGrapich = 2;
    data.indexLocalized = 1;
    EXPECT_EQ(data.ToString(),
              "SettingsSaveData:\n- BGMVolume: 0.5\n- SFXVolume: 1\n- Sensitivity: 0.1\n- Resolution: 1920\n"
              "- DrawDistance: 250.5\n- Shadow: True\n- ShowFPS: False\n- ShowPost: True");
    EXPECT_EQ(SettingsSaveData{}.ToString(),
              "SettingsSaveData:\n- BGMVolume: 0\n- SFXVolume: 0\n- Sensitivity: 0\n- Resolution: 0\n"
              "- DrawDistance: 0\n- Shadow: False\n- ShowFPS: False\n- ShowPost: False");
}

TEST(SettingsSaveDataTest, AnIndonesianCultureWritesADecimalComma) {
    // The number format follows LC_ALL, so it must be set before ToString runs.
    testing_support::ScopedEnv lcAll("LC_ALL", "id_ID.UTF-8");
    SettingsSaveData data;
    data.BGMVolume = 0.25f;
    EXPECT_NE(data.ToString().find("- BGMVolume: 0,25\n"), std::string::npos) << data.ToString();
}

}  // namespace
