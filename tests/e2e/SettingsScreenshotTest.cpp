// The settings panel of the real shop in the real window on a private Xvfb display, in Bahasa
// Indonesia and then in English: the labels drawn change with the language and stay readable
// (dark letters on the light card). Both frames are kept as PNGs for a person to look at.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string>

#include "GlWorld.hpp"
#include "XvfbServer.hpp"
#include "e2e/Pixels.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/audio/NullAudioBackend.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "game/core/CoreTestFiles.hpp"
#include "game/online/LeaderboardService.hpp"
#include "game/scene/ShopScene.hpp"
#include "game/settings/GameSettings.hpp"
#include "game/ui/FrontDoorKit.hpp"
#include "support/ScopedEnv.hpp"
#include "support/TempDirectory.hpp"

namespace {

using e2e::At;
using e2e::Rgb;

class SettingsScreenshotTest : public e2e::GlWorldTest {
protected:
    void SetUp() override {
        // A returning player, so the menu opens without the name panel.
        game_testing::WritePrefs(dir.Path(),
                                 {{"PlayerName", "Ani"}, {"GameSettings", GameSettings{}.ToJson()}});
        game_testing::WriteBytes(dir.Path() / "save.json", game_testing::SaveText(5000));
        ASSERT_NO_FATAL_FAILURE(OpenWorld());
        engine::AudioSystem::Install(*world, std::make_unique<engine::NullAudioBackend>(world->time()));
        LeaderboardService::Install(*world, leaderboard::MakeLocalClient(dir.Path()),
                                    leaderboard::DefaultBoards());
        world->LoadScene([](engine::World& w) { ShopScene::Build(w); });
        world->RunFrames(40);
    }

    engine::GameObject& Object(const char* name) {
        engine::GameObject* go = game_testing::FindNamed(*world, name);
        EXPECT_NE(go, nullptr) << name;
        return *go;
    }
    void Click(const char* name) {
        game_testing::Click(*world, Object(name));
        world->RunFrames(30);  // panel animations end
    }
    // The box of `name` in rows from the top: left, top, right, bottom.
    std::array<int, 4> Box(const char* name) {
        std::array<engine::Vector2, 4> c;
        EXPECT_TRUE(engine::Canvas::GetScreenCorners(Object(name), {kWidth, kHeight}, c));
        return {static_cast<int>(c[0].x), kHeight - static_cast<int>(c[1].y), static_cast<int>(c[2].x),
                kHeight - static_cast<int>(c[0].y)};
    }
    // Pixels of the box whose colour differs between the two frames.
    static int Changed(const engine::PixelBuffer& a, const engine::PixelBuffer& b, std::array<int, 4> box) {
        int count = 0;
        for (int y = box[1]; y < box[3]; ++y)
            for (int x = box[0]; x < box[2]; ++x) count += e2e::Near(At(a, x, y), At(b, x, y), 24) ? 0 : 1;
        return count;
    }
    // Pixels of the box darker than the card by far: the letters of a dark label.
    static int Dark(const engine::PixelBuffer& p, std::array<int, 4> box) {
        int count = 0;
        for (int y = box[1]; y < box[3]; ++y)
            for (int x = box[0]; x < box[2]; ++x) {
                const Rgb c = At(p, x, y);
                count += c.r + c.g + c.b < 300 ? 1 : 0;
            }
        return count;
    }
    engine::PixelBuffer Shot(const std::string& file) {
        world->RunFrames(2);
        std::string why;
        const auto path = std::filesystem::temp_directory_path() / file;
        EXPECT_TRUE(render->WriteScreenshotPng(path, &why)) << why;
        return render->ReadPixels();
    }

    testing_support::ScopedEnv sound{"ALSOFT_DRIVERS", "null"};
};

TEST_F(SettingsScreenshotTest, TheLabelsDrawnFollowTheLanguageAndStayReadable) {
    Click("ButtonSettings");
    Click("Tab Grafis");
    const engine::PixelBuffer indonesian = Shot("esgabus-settings-id.png");
    Click("Tab Bahasa");
    Click("Language English");
    Click("Tab Grafis");
    const engine::PixelBuffer english = Shot("esgabus-settings-en.png");
    ASSERT_EQ(indonesian.width, kWidth);
    ASSERT_EQ(english.width, kWidth);

    // Each row label: drawn in both languages, and drawn differently.
    const char* rows[] = {"Label Kualitas", "Label Laju Frame", "Label Tampilkan FPS", "TitleSetting",
                          "Tab Grafis",     "Quality Rendah",   "Quality Tinggi",      "Tab Bahasa"};
    for (const char* name : rows) {
        SCOPED_TRACE(name);
        const std::array<int, 4> box = Box(name);
        EXPECT_GT(Changed(indonesian, english, box), 50);
    }
    // The card's own labels are dark on light: the title in both shots.
    const std::array<int, 4> title = Box("TitleSetting");
    EXPECT_GT(Dark(indonesian, title), 200);
    EXPECT_GT(Dark(english, title), 200);
    // A row that reads the same in both languages is drawn the same: the frame rates.
    EXPECT_LT(Changed(indonesian, english, Box("FrameRate 60")), 20);
}

}  // namespace
