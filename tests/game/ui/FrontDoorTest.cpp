// The shop's front door, played through the virtual mouse and keyboard on the real scene: the
// menu at start, the name panel on a first start, Play, the menu again during play, the reset
// and link dialogs, the tutorial and the click sound.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/Application.hpp"
#include "engine/time/Time.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/CoreManager.hpp"
#include "game/core/CoreTestFiles.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/PrefKeys.hpp"
#include "game/core/SaveManager.hpp"
#include "game/customers/NpcManager.hpp"
#include "game/player/PlayerController.hpp"
#include "game/player/PlayerInteraction.hpp"
#include "game/scene/ShopMenuControl.hpp"
#include "game/ui/ButtonLink.hpp"
#include "game/ui/CanvasManager.hpp"
#include "game/ui/DisplayFPS.hpp"
#include "game/ui/FrontDoorKit.hpp"
#include "game/ui/PanelConfirmation.hpp"
#include "game/ui/PanelName.hpp"
#include "game/ui/PanelNotification.hpp"
#include "game/ui/PanelTestKit.hpp"
#include "game/ui/TutorialManager.hpp"

namespace {

using game_testing::FindNamed;
using game_testing::kTick;
using game_testing::TicksFor;

// Each test calls Start itself, which leaves room to arrange things before the scene is built.
// Controls are then found by object name and used through the virtual mouse and keyboard, and
// results are read from the panels, the preferences and the files in dataDir. The seed fills that
// directory first; the default one leaves no stored name, which makes it a first start.
class FrontDoorTest : public game_testing::ShopTestWorld {
protected:
    explicit FrontDoorTest(const DataSeed& seed = {}) : ShopTestWorld(seed) {}

    // The shop, past its first frames: the menu (and on a first start the name panel) open.
    void Start(ShopSceneOptions options = {}) {
        BuildShop(options);
        Tick(TicksFor(0.5));
    }
    void Tick(int frames = 1) { Frames(frames, kTick); }
    void Click(const char* name) {
        engine::GameObject* go = FindNamed(world, name);
        // A failed ASSERT leaves only this helper, and the test goes on after the call.
        ASSERT_NE(go, nullptr) << name;
        game_testing::Click(world, *go);
    }
    // Clicks and lets the panels' animations end.
    void ClickAndSettle(const char* name) {
        Click(name);
        Tick(TicksFor(0.5));
    }
    void Press(const char* key) { game_testing::Press(world, key); }

    // A missing object counts as closed, just like an inactive one. A check that a panel is closed
    // therefore means something only if its name is spelled as in the scene.
    static bool Open(const char* panelObject, engine::World& w) {
        engine::GameObject* go = FindNamed(w, panelObject);
        return go && go->activeSelf();
    }
    bool Open(const char* panelObject) { return Open(panelObject, world); }
    // Looked up through the singleton at each call, so no reference is kept across a rebuild of
    // the scene.
    PanelNotification& Toast() { return *CoreManager::Instance->panelNotification; }
    std::string ToastText() { return Toast().textMessage->text(); }
    PanelConfirmation& Dialog() { return *CoreManager::Instance->panelConfirmation; }
    bool PlayerCanControl() { return PlayerController::Instance->interaction()->playerCanControl; }
    engine::InputField& NameField() { return *world.FindObjectOfType<PanelName>(true)->inputName; }
    // Types a name and submits it with Enter, as a new player does.
    void EnterName(const std::string& name) {
        // The text goes to whichever field has the focus. No click is needed here because the name
        // panel focuses its field when it opens.
        game_testing::Type(world, name);
        Press("enter");
        Tick(TicksFor(0.5));
    }
};

// A start with a stored name, and optionally money in the save file.
class ReturningPlayerTest : public FrontDoorTest {
protected:
    ReturningPlayerTest()
        : FrontDoorTest([](const std::filesystem::path& dir) {
              // The stored name keeps the name panel closed at start. The second key gives the
              // reset tests something besides the name that must be erased.
              game_testing::WritePrefs(dir, {{"PlayerName", "Ani"}, {"GameSettings", "{}"}});
              game_testing::WriteBytes(dir / "save.json", game_testing::SaveText(5000));
          }) {}
};

TEST_F(FrontDoorTest, AFirstStartOpensTheNamePanelOverTheMenuWithTheFieldFocusedAndNoControl) {
    Start();
    EXPECT_TRUE(Open("PanelMainMenu"));
    EXPECT_TRUE(Open("PanelName"));
    EXPECT_TRUE(NameField().isFocused()) << "typing and Enter are enough";
    EXPECT_FALSE(PlayerCanControl());
    EXPECT_FALSE(GameManager::Instance->npcManager->spawning()) << "the shop opens at Play";
    EXPECT_EQ(world.time().timeScale, 0) << "the menu stops game time";
}

TEST_F(FrontDoorTest, AnEmptyNameIsRefusedForThreeSecondsAndThePanelStaysOpen) {
    Start();
    Press("enter");
    EXPECT_EQ(ToastText(), "Nama Tidak Boleh Kosong!");
    // Together with the next wait this brackets the toast's end between about 3.25 and 3.75
    // seconds. The menu holds timeScale at 0 all the while, so the toast's countdown cannot depend
    // on game time.
    Tick(TicksFor(3.25));
    EXPECT_TRUE(Toast().showing()) << "three seconds at full size after its pop-in";
    Tick(TicksFor(0.5));
    EXPECT_FALSE(Toast().showing());
    EXPECT_TRUE(Open("PanelName"));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(PrefKeys::PlayerName));

    // The save button says the same.
    Click("ButtonSimpan");
    EXPECT_EQ(ToastText(), "Nama Tidak Boleh Kosong!");
    EXPECT_TRUE(Open("PanelName"));
}

TEST_F(FrontDoorTest, ANameIsStoredAsTypedWithItsSpacesGreetedAndKeptAfterQuitting) {
    Start();
    EnterName("  Budi  ");
    EXPECT_EQ(engine::PlayerPrefs::GetString(PrefKeys::PlayerName), "  Budi  ");
    // Three blanks follow the comma: one from the greeting and two from the name itself, which is
    // not trimmed.
    EXPECT_EQ(ToastText(), "Selamat Bermain,   Budi  ");
    EXPECT_FALSE(Open("PanelName"));
    EXPECT_TRUE(Open("PanelMainMenu"));

    // The quit notification comes before the file is read, because this test is about what is left
    // on disk after quitting, not only what PlayerPrefs holds in memory.
    world.NotifyQuit();
    EXPECT_EQ(game_testing::ReadBytes(dataDir.Path() / "prefs.json").find("\"PlayerName\": \"  Budi  \"") !=
                  std::string::npos,
              true)
        << game_testing::ReadBytes(dataDir.Path() / "prefs.json");
}

TEST_F(FrontDoorTest, TheFieldTakesNoMoreThanTheBoardCanUpload) {
    Start();
    engine::InputField& field = NameField();
    game_testing::Type(world, std::string(70, 'a'));
    EXPECT_EQ(field.text(), std::string(64, 'a')) << "64 characters";
    // Emptied so that the byte limit is tested apart from the character limit.
    field.SetText("");
    // 21 three-byte letters fit in 64 bytes, a 22nd does not.
    std::string name;
    // 21 letters take 63 bytes and one more would make 66. Both counts are far below 64
    // characters, so only the byte limit can refuse the last letter.
    for (int i = 0; i < 21; ++i) name += "\u0B95";  // TAMIL KA
    game_testing::Type(world, name);
    EXPECT_EQ(field.text(), name);
    game_testing::Type(world, "\u0B95");
    EXPECT_EQ(field.text(), name) << "an edit beyond the board's 64 bytes is undone";
}

TEST_F(ReturningPlayerTest, AStoredNameKeepsTheNamePanelClosed) {
    Start();
    EXPECT_TRUE(Open("PanelMainMenu"));
    EXPECT_FALSE(Open("PanelName"));
}

TEST_F(ReturningPlayerTest, PlayClosesTheMenuGivesControlAndStartsTheCustomers) {
    Start();
    ClickAndSettle("ButtonPlay");
    EXPECT_FALSE(Open("PanelMainMenu"));
    EXPECT_TRUE(PlayerCanControl());
    EXPECT_TRUE(GameManager::Instance->npcManager->spawning());
    EXPECT_EQ(world.time().timeScale, 1);
}

TEST_F(ReturningPlayerTest, TheMenuButtonAndEscapeBringTheMenuBackAndStopTime) {
    Start();
    ClickAndSettle("ButtonPlay");
    ClickAndSettle("ButtonMenu");
    EXPECT_TRUE(Open("PanelMainMenu"));
    EXPECT_FALSE(PlayerCanControl());
    EXPECT_EQ(world.time().timeScale, 0);
    // Once Play has been pressed, Escape works both ways: it closes the open menu, and the next
    // press opens it again. Control and timeScale have to follow each time.
    Press("escape");
    Tick(TicksFor(0.5));
    EXPECT_FALSE(Open("PanelMainMenu")) << "Escape on the menu goes back to the shop";
    EXPECT_TRUE(PlayerCanControl());
    EXPECT_EQ(world.time().timeScale, 1);
    Press("escape");
    Tick(TicksFor(0.5));
    EXPECT_TRUE(Open("PanelMainMenu"));
    EXPECT_EQ(world.time().timeScale, 0);
}

TEST_F(ReturningPlayerTest, EscapeOnTheFirstMenuDoesNotStartTheShop) {
    Start();
    // Play has not been pressed yet, so there is no running shop for Escape to go back to.
    Press("escape");
    Tick(TicksFor(0.5));
    EXPECT_TRUE(Open("PanelMainMenu"));
    EXPECT_FALSE(GameManager::Instance->npcManager->spawning());
}

TEST_F(ReturningPlayerTest, ConfirmingTheResetErasesThePreferencesWritesANewGameAndLeavesTheMoneyShown) {
    Start();
    ASSERT_EQ(GameManager::Instance->playerMoney, 5000);
    ClickAndSettle("ButtonReset");
    EXPECT_TRUE(Open("PanelConfirmation"));
    EXPECT_EQ(Dialog().textTitle->text(), "Hapus Data?");
    EXPECT_NE(Dialog().textDescription->text().find("dihapus"), std::string::npos);
    // A plain Click, so the checks below see the state right after the confirm, while the toast is
    // still up. The waits further down then cover the dialog's closing and the toast's end.
    Click("ButtonConfirm");
    EXPECT_EQ(ToastText(), "Berhasil menghapus data");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(PrefKeys::PlayerName));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("GameSettings"));
    // Read without a quit notification before it, so the erasure cannot be waiting for the game to
    // end.
    EXPECT_TRUE(game_testing::PrefKeysOnDisk(dataDir.Path()).empty()) << "the erasure is on disk at once";
    EXPECT_EQ(game_testing::ReadBytes(SavePath()), SaveManager::Serialize(DataGame{0}));
    // The file already holds a new game, but the running game keeps its 5000 in memory and on the
    // label.
    EXPECT_EQ(GameManager::Instance->playerMoney, 5000);
    EXPECT_EQ(GameManager::Instance->canvasManager->textMoney->text(), "Rp5.000");
    Tick(TicksFor(0.5));
    EXPECT_FALSE(Open("PanelConfirmation"));
    Tick(TicksFor(1));
    EXPECT_FALSE(Toast().showing()) << "the toast shows for a second";
}

TEST_F(ReturningPlayerTest, AResetDismissedIsNeverRunByALaterInformationDialog) {
    Start();
    ClickAndSettle("ButtonReset");
    ClickAndSettle("ButtonClose");
    EXPECT_FALSE(Open("PanelConfirmation"));
    // What the feedback form shows after sending, then its confirm.
    Dialog().SetInformation("Terima Kasih", "Masukanmu sudah terkirim.");
    Tick(TicksFor(0.5));
    ClickAndSettle("ButtonConfirm");
    EXPECT_FALSE(Open("PanelConfirmation"));
    EXPECT_EQ(engine::PlayerPrefs::GetString(PrefKeys::PlayerName), "Ani");
    EXPECT_EQ(game_testing::ReadBytes(SavePath()), game_testing::SaveText(5000));
}

TEST_F(ReturningPlayerTest, EnterConfirmsTheOpenDialogAndEscapeDismissesIt) {
    Start();
    ClickAndSettle("ButtonReset");
    Press("escape");
    Tick(TicksFor(0.5));
    EXPECT_FALSE(Open("PanelConfirmation"));
    EXPECT_TRUE(Open("PanelMainMenu")) << "Escape closes the top panel only";
    EXPECT_TRUE(engine::PlayerPrefs::HasKey(PrefKeys::PlayerName));

    ClickAndSettle("ButtonReset");
    // The same key that submits a name confirms here, since the dialog is the panel on top. The
    // missing name shows that the reset ran.
    Press("enter");
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(PrefKeys::PlayerName));
}

TEST_F(ReturningPlayerTest, APressAnywhereJustAfterTheDialogOpensConfirmsNothing) {
    Start();
    Click("ButtonReset");  // the dialog's content is still at scale 0 in the next frame
    // There must be no settling before this press: half a second later the dialog would have its
    // full size and the moment under test would be over.
    game_testing::ClickAt(world, {5, 5});
    Tick(TicksFor(0.5));
    EXPECT_TRUE(Open("PanelConfirmation"));
    EXPECT_EQ(engine::PlayerPrefs::GetString(PrefKeys::PlayerName), "Ani");
}

TEST_F(ReturningPlayerTest, ASecondConfirmDuringTheClosingRunsNothing) {
    Start();
    ClickAndSettle("ButtonReset");
    Click("ButtonConfirm");
    // A marker written after the first reset. A second run would erase it, so finding it again
    // proves that the confirm during the closing did nothing.
    engine::PlayerPrefs::SetString(PrefKeys::PlayerName, "Baru");
    Click("ButtonConfirm");  // the dialog is still shrinking
    EXPECT_EQ(engine::PlayerPrefs::GetString(PrefKeys::PlayerName), "Baru");
    Tick(TicksFor(0.5));
    EXPECT_FALSE(Open("PanelConfirmation"));
}

TEST_F(ReturningPlayerTest, AResetWhoseSaveCannotBeWrittenStaysPendingWithoutTheSuccessToast) {
    Start();
    // A directory with content where the save file was: the atomic rename cannot replace it.
    std::filesystem::remove(SavePath());
    std::filesystem::create_directories(SavePath() / "inside");
    ClickAndSettle("ButtonReset");
    Click("ButtonConfirm");
    Tick(TicksFor(0.5));
    EXPECT_TRUE(Open("PanelConfirmation")) << "the player sees the reset did not happen";
    EXPECT_NE(ToastText(), "Berhasil menghapus data");
    EXPECT_TRUE(static_cast<bool>(Dialog().onConfirmation)) << "confirming again tries again";
    // Only the obstacle is removed and the dialog is not opened again, so the next confirm
    // succeeds through the reset that stayed pending.
    std::filesystem::remove_all(SavePath());
    Click("ButtonConfirm");
    EXPECT_EQ(ToastText(), "Berhasil menghapus data");
    EXPECT_EQ(game_testing::ReadBytes(SavePath()), SaveManager::Serialize(DataGame{0}));
}

TEST_F(ReturningPlayerTest, ALinkOpensOnlyOnceConfirmedAndAsItIsThen) {
    std::vector<std::string> opened;
    // Replaced before Start, so that links are recorded in the list and no browser opens during
    // the test.
    world.application().urlOpener = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    Start();
    ClickAndSettle("ButtonLinkGame");
    EXPECT_TRUE(Open("PanelConfirmation"));
    EXPECT_EQ(Dialog().textTitle->text(), "Buka Halaman Game?");
    EXPECT_TRUE(opened.empty()) << "nothing opens before the confirm";
    ClickAndSettle("ButtonClose");
    EXPECT_TRUE(opened.empty()) << "nor after a dismissal";

    ClickAndSettle("ButtonLinkGame");
    // Changed while the dialog is already open. The new address in the list shows that the link is
    // read at the confirm, not stored when the button was clicked.
    FindNamed(world, "ButtonLinkGame")->GetComponent<ButtonLink>()->url = "https://example.org/baru";
    ClickAndSettle("ButtonConfirm");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/baru"});
    EXPECT_FALSE(Open("PanelConfirmation"));
}

TEST_F(ReturningPlayerTest, TheTutorialPagesThroughItsSlidesAndEscapeClosesIt) {
    Start();
    // Builds the object name from the number, so slide(2) asks whether Slide2 is active.
    auto slide = [&](int n) { return Open(("Slide" + std::to_string(n)).c_str()); };
    Click("ButtonTutorial");
    EXPECT_TRUE(Open("PanelTutorial"));
    EXPECT_TRUE(slide(1));
    EXPECT_FALSE(slide(2));
    // Four clicks lead from slide 1 to slide 5, and each must also hide the slide before it. Plain
    // clicks are enough, as slides change without an animation to wait for.
    for (int n = 2; n <= 5; ++n) {
        Click("ButtonNext");
        EXPECT_TRUE(slide(n)) << n;
        EXPECT_FALSE(slide(n - 1)) << n;
    }
    Click("ButtonNext");
    EXPECT_FALSE(Open("PanelTutorial")) << "past the last slide";
    EXPECT_TRUE(Open("PanelMainMenu"));

    // The last run ended past slide 5, so slide 1 here shows that opening starts over and does not
    // resume.
    Click("ButtonTutorial");
    EXPECT_TRUE(slide(1)) << "again from the first";
    Press("escape");
    EXPECT_FALSE(Open("PanelTutorial"));
    EXPECT_TRUE(Open("PanelMainMenu"));
}

TEST_F(ReturningPlayerTest, EveryButtonClicksAndTheUnfinishedOnesDoNothing) {
    Start();
    audio->ClearRecord();
    ClickAndSettle("ButtonSettings");
    EXPECT_FALSE(Open("PanelConfirmation"));
    EXPECT_TRUE(Open("PanelMainMenu"));
    for (const char* name : {"ButtonSettings"})
        EXPECT_FALSE(FindNamed(world, name)->GetComponent<engine::Button>()->interactable) << name;
    // Cleared so that the count below covers the tutorial click alone.
    audio->ClearRecord();
    ClickAndSettle("ButtonTutorial");
    // An ASSERT, since the next line reads the first element and must not run on an empty list.
    ASSERT_EQ(audio->oneShots().size(), 1u);
    EXPECT_EQ(audio->oneShots()[0].clip, "Interact");

    // The leaderboard is built: its button opens the leaderboard panel over the menu, and
    // Escape closes it again.
    Press("escape");
    ClickAndSettle("ButtonLeaderboard");
    EXPECT_TRUE(Open("LeaderboardPanel"));
    Press("escape");
    Frames(30);
    EXPECT_FALSE(Open("LeaderboardPanel"));
    EXPECT_TRUE(Open("PanelMainMenu"));
}

TEST_F(ReturningPlayerTest, QuitEndsTheGameAndTheResetNameComesBackAsAFirstStart) {
    Start();
    ClickAndSettle("ButtonQuit");
    EXPECT_TRUE(engine::Application::quitRequested());

    // Erased directly, not through the dialog, because only the next start matters here. The scene
    // is then built again in the same process, and without the seeded name it has to ask for one.
    engine::PlayerPrefs::DeleteAll();
    BuildShop();
    Tick(TicksFor(0.5));
    EXPECT_TRUE(Open("PanelName")) << "after a reset the next menu asks for the name again";
}

TEST_F(ReturningPlayerTest, TheCounterAndTheVersionAreOnTheHud) {
    Start();
    EXPECT_TRUE(CoreManager::Instance->panelFps);
    engine::GameObject* fps = FindNamed(world, "TextFps");
    ASSERT_NE(fps, nullptr);
    // Only the ending is compared, as the number depends on the frame times run so far.
    EXPECT_TRUE(fps->GetComponent<engine::Text>()->text().ends_with(" FPS"));
    EXPECT_EQ(FindNamed(world, "TextVersion")->GetComponent<engine::Text>()->text(),
              "v" + engine::Application::version());
    EXPECT_TRUE(FindNamed(world, "ShowNotif")) << "present, hidden";
    EXPECT_FALSE(FindNamed(world, "Overlay")->activeSelf());
}

}  // namespace
