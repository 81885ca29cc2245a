// The click sound and the menu manager on their own: a sound button is silent without a sound
// manager, and any stored name, even an empty one, keeps the name panel closed.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/ui/Button.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/CoreTestFiles.hpp"
#include "game/core/PrefKeys.hpp"
#include "game/ui/ButtonSound.hpp"
#include "game/ui/MainMenuManager.hpp"
#include "game/ui/PanelTestKit.hpp"

namespace {

using game_testing::ShopTestWorld;

// The tests build only the pieces they need. The full shop is added just where a sound manager is
// wanted.
class MenuPiecesTest : public ShopTestWorld {
protected:
    MenuPiecesTest() = default;
    // Lets a derived fixture pass in files for the data directory, so that they are stored before
    // the test body builds anything.
    explicit MenuPiecesTest(const DataSeed& seed) : ShopTestWorld(seed) {}

    engine::Button& SoundButton(const char* effect) {
        engine::Button* made = nullptr;
        world.Build([&] {
            engine::GameObject& go = world.CreateObject("Button");
            made = &go.AddComponent<engine::Button>();
            go.AddComponent<ButtonSound>().soundName = effect;
        });
        // One frame passes before the button is handed out, so the sound component has been
        // through its start-up when the test clicks.
        Frames(1);
        return *made;
    }
};

// The shop is not built here, so there is no manager to play the effect. The click must neither
// fail nor log anything because of that.
TEST_F(MenuPiecesTest, ASoundButtonWithoutASoundManagerClicksSilently) {
    engine::Button& button = SoundButton("Interact");
    int clicked = 0;
    button.onClick.AddListener([&] { ++clicked; });
    button.Click();
    EXPECT_EQ(clicked, 1) << "the button's own listeners still run";
    EXPECT_TRUE(audio->plays().empty());
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0) << LogText();
}

TEST_F(MenuPiecesTest, ASoundButtonPlaysItsEffectOnceAtPitchOneAndFullVolume) {
    BuildShopInPlay();
    Frames(2);
    engine::Button& button = SoundButton("Claim");
    // Drops whatever the shop played while starting, so the count of one belongs to the click
    // alone.
    audio->ClearRecord();
    button.Click();
    ASSERT_EQ(audio->oneShots().size(), 1u);
    EXPECT_EQ(audio->oneShots()[0].clip, "Claim");
    EXPECT_FLOAT_EQ(audio->oneShots()[0].pitch, 1);
    EXPECT_FLOAT_EQ(audio->oneShots()[0].volumeScale, 1);
}

class StoredEmptyNameTest : public MenuPiecesTest {
protected:
    StoredEmptyNameTest()
        : MenuPiecesTest([](const std::filesystem::path& dir) {
              game_testing::WritePrefs(dir, {{PrefKeys::PlayerName, ""}});
          }) {}
};

// The presence of the key decides, not its content: an empty stored string counts as a name
// already given.
TEST_F(StoredEmptyNameTest, AStoredEmptyNameStillKeepsTheNamePanelClosed) {
    game_testing::TestPanel names = game_testing::MakePanel(world, "PanelName");
    world.Build([&] { world.CreateObject("Menu").AddComponent<MainMenuManager>().panelName = *names.panel; });
    Frames(1);
    EXPECT_FALSE(names.active());
}

TEST_F(MenuPiecesTest, WithoutAStoredNameTheNamePanelOpensInTheMenusFirstFrame) {
    game_testing::TestPanel names = game_testing::MakePanel(world, "PanelName");
    world.Build([&] { world.CreateObject("Menu").AddComponent<MainMenuManager>().panelName = *names.panel; });
    // Building the menu opens nothing yet; the decision falls in the menu's first frame.
    EXPECT_FALSE(names.active());
    Frames(1);
    EXPECT_TRUE(names.active());
}

}  // namespace
