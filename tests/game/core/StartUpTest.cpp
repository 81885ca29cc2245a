// The shop's start-up: the save file is loaded, then the money shown, then the in-world board
// refreshed, one frame apart; a first start resets to a new game; the core manager is kept
// across scene loads while the scene's own managers are not.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/platform/Application.hpp"
#include "engine/ui/Text.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/CoreManager.hpp"
#include "game/core/CoreTestFiles.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/PrefKeys.hpp"
#include "game/core/SaveManager.hpp"
#include "game/customers/NpcCustomer.hpp"
#include "game/online/ItemRank.hpp"
#include "game/online/PapanLeaderboard.hpp"
#include "game/ui/CanvasManager.hpp"
#include "game/ui/PanelNotification.hpp"

namespace game_testing {
namespace {

using engine::LogLevel;

std::string HudMoney() { return GameManager::Instance->canvasManager->textMoney->text(); }

bool Active(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }

// Index of the entry with exactly this level and text, or -1.
int EntryIndex(const engine::LogCapture& log, LogLevel level, const std::string& text) {
    const auto& entries = log.Entries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].level == level && entries[i].text == text) return static_cast<int>(i);
    return -1;
}

class StartUp : public ShopTestWorld {};

TEST_F(StartUp, LoadsShowsAndRefreshesTheBoardOneFrameApart) {
    WriteBytes(SavePath(), SaveText(6003));
    // An entry already on the main board, so that the board's answer shows as a row.
    LeaderboardService& service = *LeaderboardService::Current();
    service.client().Upload(service.boards().main, "Budi", 4200, nullptr, nullptr);
    BuildShop();
    engine::Ref<PapanLeaderboard> board = PapanLeaderboard::Instance;
    ASSERT_TRUE(board);
    ASSERT_FALSE(Active(board->loadingPanel));

    Frames(1);
    EXPECT_EQ(GameManager::Instance->playerMoney, 6003) << "the money is in memory from the first frame";
    EXPECT_EQ(HudMoney(), "Rp0") << "the HUD keeps the scene's own text in the first frame";
    EXPECT_FALSE(Active(board->loadingPanel));

    Frames(1);
    EXPECT_EQ(HudMoney(), "Rp6.003");
    EXPECT_FALSE(Active(board->loadingPanel)) << "the board is refreshed only in the third frame";

    Frames(1);
    EXPECT_TRUE(Active(board->loadingPanel)) << "the board's request leaves in the third frame";
    EXPECT_EQ(board->leaderboardParent->children().size(), 0u);

    Frames(3);
    EXPECT_FALSE(Active(board->loadingPanel)) << "the fetch is answered in a later frame";
    EXPECT_FALSE(Active(board->panelNoData));
    ASSERT_EQ(board->leaderboardParent->children().size(), 1u);
    ItemRank* row = board->leaderboardParent->children()[0]->gameObject().GetComponent<ItemRank>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->textScore->text(), "Rp4.200");

    // The sequence runs once: later frames change nothing it set.
    GameManager::Instance->playerMoney = 7;
    Frames(5);
    EXPECT_EQ(HudMoney(), "Rp6.003");
}

TEST_F(StartUp, AnEmptyBoardAnswerShowsTheNoDataPanel) {
    WriteBytes(SavePath(), SaveText(0));
    BuildShop();
    engine::Ref<PapanLeaderboard> board = PapanLeaderboard::Instance;
    Frames(3);
    EXPECT_TRUE(Active(board->loadingPanel));
    EXPECT_FALSE(Active(board->panelNoData));
    Frames(3);
    EXPECT_FALSE(Active(board->loadingPanel));
    EXPECT_TRUE(Active(board->panelNoData));
}

// A first start: preferences stored by an earlier install (or another part of the game) are
// on disk before the world reads them, and there is no save file.
class FirstStart : public ShopTestWorld {
protected:
    FirstStart()
        : ShopTestWorld([](const std::filesystem::path& dir) {
              WritePrefs(dir, {{PrefKeys::PlayerName, "Budi"}, {"GameSettings", "{\"bgmVolume\":0.5}"}});
          }) {}
};

TEST_F(FirstStart, ResetsToANewGameAndDeletesEveryPreference) {
    ASSERT_TRUE(engine::PlayerPrefs::HasKey(PrefKeys::PlayerName)) << "the seeded preferences are loaded";
    BuildShop();
    Frames(1);

    const std::string path = SavePath().string();
    int load = EntryIndex(log, LogLevel::Info, "Game Load: " + path);
    int missing = EntryIndex(log, LogLevel::Warning, "No save file found. Starting new game.");
    int saved = EntryIndex(log, LogLevel::Info, "Game saved: " + path);
    ASSERT_GE(load, 0) << LogText();
    ASSERT_GE(missing, 0) << LogText();
    ASSERT_GE(saved, 0) << LogText();
    EXPECT_LT(load, missing);
    EXPECT_LT(missing, saved);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << LogText();

    EXPECT_FALSE(engine::PlayerPrefs::HasKey(PrefKeys::PlayerName));
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("GameSettings"));
    EXPECT_EQ(ReadBytes(SavePath()), "{\n    \"playerMoney\": 0\n}");
    EXPECT_EQ(GameManager::Instance->playerMoney, 0);
    EXPECT_TRUE(FilesStartingWith(dataDir.Path(), ".save.json").empty()) << "no temporary file is left";

    // The deletion reaches the disk with the preferences' next save, at quit at the latest.
    world.NotifyQuit();
    EXPECT_TRUE(PrefKeysOnDisk(dataDir.Path()).empty());
}

TEST_F(FirstStart, TheNewGameRecordIsWhatTheMoneyStartsWith) {
    BuildShop({.startingMoney = 250});
    Frames(2);
    EXPECT_EQ(ReadBytes(SavePath()), SaveText(250));
    EXPECT_EQ(GameManager::Instance->playerMoney, 250);
    EXPECT_EQ(HudMoney(), "Rp250");
}

TEST_F(FirstStart, AStartWithASaveFileDeletesNothingAndWritesNothing) {
    WriteBytes(SavePath(), SaveText(6003));
    auto before = std::filesystem::last_write_time(SavePath());
    BuildShop();
    Frames(3);

    EXPECT_EQ(GameManager::Instance->playerMoney, 6003);
    EXPECT_EQ(engine::PlayerPrefs::GetString(PrefKeys::PlayerName), "Budi");
    EXPECT_TRUE(engine::PlayerPrefs::HasKey("GameSettings"));
    EXPECT_EQ(ReadBytes(SavePath()), SaveText(6003));
    EXPECT_EQ(std::filesystem::last_write_time(SavePath()), before);
    EXPECT_EQ(log.IndexOf("Game saved: "), -1) << LogText();
    EXPECT_EQ(log.IndexOf("No save file found."), -1) << LogText();
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << LogText();
}

// Every CoreManager component of the world, on active objects or not.
std::vector<CoreManager*> AllCoreManagers(const engine::World& world) {
    std::vector<CoreManager*> out;
    for (engine::GameObject* root : world.RootObjects())
        for (CoreManager* core : root->GetComponentsInChildren<CoreManager>(true)) out.push_back(core);
    return out;
}

class SceneReload : public ShopTestWorld {};

TEST_F(SceneReload, TheFirstCoreManagerIsKeptAndTheScenesManagersAreReplaced) {
    WriteBytes(SavePath(), SaveText(5000));
    BuildShop();
    Frames(3);
    engine::Ref<CoreManager> firstCore = CoreManager::Instance;
    engine::Ref<PanelNotification> firstToast = firstCore->panelNotification;
    engine::Ref<GameManager> firstGame = GameManager::Instance;
    engine::Ref<SaveManager> firstSave = SaveManager::Instance;
    ASSERT_TRUE(firstCore && firstToast && firstGame && firstSave);
    EXPECT_EQ(engine::Application::targetFrameRate(), 120);
    EXPECT_EQ(engine::QualitySettings::vSyncCount(), 0);
    // The pacing is set once per run: a second core manager must not set it again.
    engine::Application::setTargetFrameRate(30);

    WriteBytes(SavePath(), SaveText(7000));
    BuildShop();
    Frames(1);

    EXPECT_EQ(CoreManager::Instance.get(), firstCore.get()) << "the first core manager survives the load";
    EXPECT_EQ(AllCoreManagers(world).size(), 1u) << "the second core manager destroyed its object";
    EXPECT_TRUE(firstToast) << "the first core manager's toast panel survives with it";
    EXPECT_EQ(CoreManager::Instance->panelNotification.get(), firstToast.get());
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);

    EXPECT_FALSE(firstGame) << "the game manager goes with its scene";
    EXPECT_FALSE(firstSave) << "the save manager goes with its scene";
    ASSERT_TRUE(GameManager::Instance);
    ASSERT_TRUE(SaveManager::Instance);
    EXPECT_EQ(GameManager::Instance->playerMoney, 7000) << "the new scene's start-up loaded the file again";
    Frames(1);
    EXPECT_EQ(HudMoney(), "Rp7.000") << "the new scene's game manager shows on the new scene's HUD";

    // The new scene's settlement reaches the kept toast panel.
    engine::GameObject& go = world.CreateObject("Customer");
    NpcCustomer& npc = go.AddComponent<NpcCustomer>();
    GameManager::Instance->CustomerServed(npc, false);
    EXPECT_TRUE(firstToast->showing());
    EXPECT_EQ(firstToast->textMessage->text(), "Pesanan Salah");
}

// A data directory so deep that the save file's own path fits the system's limit but the name
// a damaged save would be kept under does not ("File name too long"): the start-up still shows
// the money and refreshes the board.
TEST(StartUpDeepDirectory, AKeepAsideThatCannotBeNamedStopsNoStep) {
    testing_support::TempDirectory base;
    std::filesystem::path dir = base.Path();
    constexpr size_t kDirLength = 4075;  // save.json fits below 4096 bytes, save.json.bad-<time> not
    while (dir.string().size() < kDirLength)
        dir /= std::string(std::min<size_t>(200, kDirLength - dir.string().size() - 1), 'd');
    ASSERT_EQ(dir.string().size(), kDirLength);
    std::filesystem::create_directories(dir);
    WriteBytes(dir / "save.json", "garbage");

    engine::LogCapture log;
    engine::World world{engine::WorldConfig{.dataDirectory = dir}};
    engine::AudioSystem::Install(world, std::make_unique<engine::NullAudioBackend>(world.time()));
    LeaderboardService::Install(world, leaderboard::MakeLocalClient(dir), leaderboard::DefaultBoards());
    world.LoadScene([](engine::World& w) { ShopScene::Build(w, {.startingMoney = 250}); });
    world.RunFrames(3, kFrame);

    std::string text;
    for (const auto& e : log.Entries()) text += e.text + "\n";
    EXPECT_TRUE(log.Contains(LogLevel::Error, "File name too long")) << text;
    EXPECT_FALSE(log.Contains(LogLevel::Error, "Routine: stopped")) << text;
    EXPECT_EQ(GameManager::Instance->playerMoney, 250);
    EXPECT_EQ(HudMoney(), "Rp250") << text;
    ASSERT_TRUE(PapanLeaderboard::Instance);
    EXPECT_TRUE(Active(PapanLeaderboard::Instance->loadingPanel)) << "the board's request went out\n" << text;
}

}  // namespace
}  // namespace game_testing
