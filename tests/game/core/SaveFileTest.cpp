// The save file through the real shop scene: what a load accepts, what happens to a damaged
// file, a full disk, a kill in the middle of a save, and the pause, quit and reset writes.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "engine/ui/Text.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/CoreTestFiles.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/PrefKeys.hpp"
#include "game/core/SaveManager.hpp"
#include "game/customers/NpcCustomer.hpp"
#include "game/customers/NpcManager.hpp"
#include "game/customers/QueueManager.hpp"
#include "game/ui/CanvasManager.hpp"

namespace game_testing {
namespace {

using engine::LogLevel;

// Reads what the canvas shows, not playerMoney, so a check on it also covers the step that carries
// the money to the HUD. It needs a built scene whose start-up has run past the load. Thousands are
// split by dots and the sign follows the prefix: 6003 reads "Rp6.003", -250 reads "Rp-250".
std::string HudMoney() { return GameManager::Instance->canvasManager->textMoney->text(); }

// A world whose stored preferences hold the player's name before the world reads them.
class SavedGame : public ShopTestWorld {
protected:
    SavedGame()
        : ShopTestWorld([](const std::filesystem::path& dir) {
              // The name works as a probe: a first start deletes the preferences, so finding
              // "Budi" afterwards proves that a load was not taken for one.
              WritePrefs(dir, {{PrefKeys::PlayerName, "Budi"}});
          }) {}

    // The file has to be on disk before the first frame, because that is when the load runs; the
    // three frames then cover the load, the HUD text and the board refresh. Give a startingMoney
    // that differs from the money in the file, or a load that fell back to a new game would look
    // the same as one that worked.
    void StartWith(const std::string& saveBytes, int32_t startingMoney = 0) {
        WriteBytes(SavePath(), saveBytes);
        BuildShop({.startingMoney = startingMoney});
        Frames(3);
    }
    // Counts entries whose whole text matches, each comparison adding 0 or 1. A test that cares
    // only about later saves clears the log first.
    int SavedLines() {
        int count = 0;
        for (const auto& entry : log.Entries()) count += entry.text == "Game saved: " + SavePath().string();
        return count;
    }
};

// ---- What a load accepts -------------------------------------------------------------------

struct AcceptedCase {
    // Becomes the last part of the test's name, so it must be unique in its suite and hold only
    // letters, digits and underscores.
    const char* label;
    std::string bytes;
    int32_t money;
};

// SavedGame already is a gtest fixture, so only the parameter interface is added; a second fixture
// base would make the test base ambiguous.
class AcceptedSave : public SavedGame, public ::testing::WithParamInterface<AcceptedCase> {};

// The scene starts with 250, a value that no case expects, so falling back to a new game cannot
// pass for a successful read.
TEST_P(AcceptedSave, IsReadAsItIsAndLeftUntouched) {
    StartWith(GetParam().bytes, 250);
    EXPECT_EQ(GameManager::Instance->playerMoney, GetParam().money);
    // Compared byte by byte: the compact case and the one with a "version" member would change if
    // the load wrote the record back in its own layout.
    EXPECT_EQ(ReadBytes(SavePath()), GetParam().bytes);
    EXPECT_TRUE(FilesStartingWith(dataDir.Path(), "save.json.bad-").empty());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << LogText();
}

// Spacing and extra members do not matter to a load, and both ends of the int32 range are still
// accepted; the damaged cases below begin one step beyond each end.
INSTANTIATE_TEST_SUITE_P(
    Layouts, AcceptedSave,
    ::testing::Values(AcceptedCase{"Indented", SaveText(6003), 6003},
                      AcceptedCase{"Compact", "{\"playerMoney\":6003}", 6003},
                      AcceptedCase{"OtherMembers", "{ \"version\": 2, \"playerMoney\": 42 }\n", 42},
                      AcceptedCase{"Largest", SaveText(std::numeric_limits<int32_t>::max()),
                                   std::numeric_limits<int32_t>::max()},
                      AcceptedCase{"Smallest", SaveText(std::numeric_limits<int32_t>::min()),
                                   std::numeric_limits<int32_t>::min()},
                      AcceptedCase{"Negative", SaveText(-250), -250}),
    [](const auto& testCase) { return std::string(testCase.param.label); });

TEST_F(SavedGame, ANegativeMoneyIsKeptAndWrittenBackWithItsSign) {
    StartWith(SaveText(-250));
    EXPECT_EQ(GameManager::Instance->playerMoney, -250);
    EXPECT_EQ(HudMoney(), "Rp-250");
    world.NotifyPause(true);
    // Spelled out instead of built with SaveText, so that the indentation and the missing final
    // newline are pinned too.
    EXPECT_EQ(ReadBytes(SavePath()), "{\n    \"playerMoney\": -250\n}");
}

// ---- A damaged save file -------------------------------------------------------------------

struct DamagedCase {
    const char* label;
    std::string bytes;
};

class DamagedSave : public SavedGame, public ::testing::WithParamInterface<DamagedCase> {};

// Every case must take the same path: the file moves to a new name, the scene's 250 is written as
// a fresh record, and start-up carries on with it.
TEST_P(DamagedSave, IsKeptAsideAndANewGameStartsWithThePreferencesKept) {
    StartWith(GetParam().bytes, 250);

    // Stops the test unless there is exactly one file, since the checks below index kept[0].
    std::vector<std::string> kept = FilesStartingWith(dataDir.Path(), "save.json.bad-");
    ASSERT_EQ(kept.size(), 1u) << LogText();
    EXPECT_TRUE(std::regex_match(kept[0], std::regex(R"(save\.json\.bad-\d{8}T\d{6}Z)"))) << kept[0];
    EXPECT_EQ(ReadBytes(dataDir.Path() / kept[0]), GetParam().bytes) << "the original bytes are kept";

    EXPECT_TRUE(log.Contains(LogLevel::Error, SavePath().string())) << LogText();
    EXPECT_TRUE(log.Contains(LogLevel::Error, kept[0])) << "the error says where the file went\n"
                                                        << LogText();
    EXPECT_EQ(log.IndexOf("No save file found."), -1) << "a damaged file is not a first start";

    EXPECT_EQ(ReadBytes(SavePath()), SaveText(250)) << "the new-game record is written";
    EXPECT_EQ(GameManager::Instance->playerMoney, 250) << "and loaded";
    EXPECT_EQ(HudMoney(), "Rp250");
    EXPECT_EQ(engine::PlayerPrefs::GetString(PrefKeys::PlayerName), "Budi") << "the preferences stay";
}

// The cases go from text that is no JSON, through a wrong outer type, to a member that is absent,
// of the wrong type or out of range. "Truncated" ends in 60, which must not be read as an amount.
// "Binary" passes its length, 8, because the zero byte would otherwise end the string after two
// bytes. 2147483648 is one above the int32 maximum; 1e300 still fits a double, 1e400 does not.
INSTANTIATE_TEST_SUITE_P(Contents, DamagedSave,
                         ::testing::Values(DamagedCase{"Empty", ""},
                                           DamagedCase{"NotJson", "playerMoney = 6003"},
                                           DamagedCase{"Truncated", "{\n    \"playerMoney\": 60"},
                                           DamagedCase{"Binary", std::string("\xff\xfe\x00\x01save", 8)},
                                           DamagedCase{"AnArray", "[6003]"},
                                           DamagedCase{"ABareNumber", "6003"},
                                           DamagedCase{"NoPlayerMoney", "{\"money\": 6003}"},
                                           DamagedCase{"AString", "{\"playerMoney\": \"6003\"}"},
                                           DamagedCase{"Null", "{\"playerMoney\": null}"},
                                           DamagedCase{"AFraction", "{\"playerMoney\": 60.5}"},
                                           DamagedCase{"BeyondInt32", "{\"playerMoney\": 2147483648}"},
                                           DamagedCase{"BelowInt32", "{\"playerMoney\": -2147483649}"},
                                           DamagedCase{"Huge", "{\"playerMoney\": 1e300}"},
                                           DamagedCase{"BeyondADouble", "{\"playerMoney\": 1e400}"}),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

// The kept name is only as fine as one second, so a second damaged load may find its name already
// taken and must not replace the first file. The contents are compared as a set because neither
// the second name nor the order of the listing is fixed.
TEST_F(SavedGame, TwoDamagedLoadsInOneSecondKeepBothFiles) {
    StartWith("garbage one", 250);
    WriteBytes(SavePath(), "garbage two");
    BuildShop({.startingMoney = 250});
    Frames(1);
    std::vector<std::string> kept = FilesStartingWith(dataDir.Path(), "save.json.bad-");
    ASSERT_EQ(kept.size(), 2u);
    std::set<std::string> contents{ReadBytes(dataDir.Path() / kept[0]), ReadBytes(dataDir.Path() / kept[1])};
    EXPECT_EQ(contents, (std::set<std::string>{"garbage one", "garbage two"}));
}

// A link in place of the save file that leads nowhere is a save that cannot be read, not the
// absence of one: the preferences stay, and the link is kept as it was.
struct LinkCase {
    const char* label;
    // Relative, so it resolves from the link's own directory: "save.json" points the link at
    // itself and opening it fails in a loop, while the other name finds nothing.
    const char* target;
};

class SaveLink : public SavedGame, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(SaveLink, IsKeptAsideAndIsNoFirstStart) {
    // Made before the scene is built, so that the first frame's load already meets the link.
    std::filesystem::create_symlink(GetParam().target, SavePath());
    BuildShop({.startingMoney = 250});
    Frames(3);

    EXPECT_EQ(log.IndexOf("No save file found."), -1) << LogText();
    EXPECT_EQ(engine::PlayerPrefs::GetString(PrefKeys::PlayerName), "Budi") << "the preferences stay";
    std::vector<std::string> kept = FilesStartingWith(dataDir.Path(), "save.json.bad-");
    ASSERT_EQ(kept.size(), 1u) << LogText();
    // read_symlink returns the stored target without following it, which shows that the link
    // itself was moved and not something read through it.
    EXPECT_EQ(std::filesystem::read_symlink(dataDir.Path() / kept[0]), GetParam().target);
    EXPECT_EQ(ReadBytes(SavePath()), SaveText(250));
    EXPECT_EQ(HudMoney(), "Rp250");
}

INSTANTIATE_TEST_SUITE_P(Targets, SaveLink,
                         ::testing::Values(LinkCase{"Dangling", "no-such-save.json"},
                                           LinkCase{"ToItself", "save.json"}),
                         [](const auto& testCase) { return std::string(testCase.param.label); });

// ---- A full disk ---------------------------------------------------------------------------

// Lowers the file size limit so that writes past `bytes` fail with "File too large", the way a
// full disk fails them. SIGXFSZ is ignored meanwhile (it would end the process). Checks go
// after the limit is lifted, so that nothing the test prints meets it.
class FileSizeLimit {
public:
    // The signal is ignored before the limit drops, so no oversized write can end the process in
    // between. Only the soft limit changes; the hard one stays, which lets an ordinary process
    // raise the soft limit again. The limit holds for the whole process, so it hits every file
    // written while the object lives.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        savedHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    // Undone in the opposite order: the limit goes up first, and only then may SIGXFSZ act again.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, savedHandler_);
    }
    // A copy's destructor would lift the limit while the first object is still meant to hold it.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*savedHandler_)(int) = nullptr;
};

// The payment of 1003 on top of the loaded 5000 gives 6003, the sum that memory, HUD and
// leaderboard must all reach although the file stays at 5000.
TEST_F(SavedGame, AFailedWriteKeepsTheOldFileAndTheSettlementGoesOn) {
    StartWith(SaveText(5000));
    // Drops the start-up entries, so that the errors found below come from the settlement's save.
    log.Clear();
    GameManager& game = *GameManager::Instance;
    engine::GameObject& go = world.CreateObject("NpcCustomer");
    NpcCustomer& npc = go.AddComponent<NpcCustomer>();
    npc.npcPayment = 1003;
    game.queueManager->GetQueuePosition(npc);

    {
        // Eight bytes hold only the start of the record, so the write breaks off partway, and a
        // save made straight into save.json would have spoilt the old file.
        FileSizeLimit full(8);
        game.CustomerServed(npc, true);
    }

    EXPECT_TRUE(log.Contains(LogLevel::Error, SavePath().string())) << LogText();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "File too large")) << LogText();
    EXPECT_EQ(SavedLines(), 0) << "a failed write is not reported as saved";
    EXPECT_EQ(ReadBytes(SavePath()), SaveText(5000)) << "the old file stays as it was";
    EXPECT_TRUE(FilesStartingWith(dataDir.Path(), ".save.json").empty()) << "no temporary file is left";

    EXPECT_EQ(game.playerMoney, 6003);
    EXPECT_EQ(HudMoney(), "Rp6.003");
    EXPECT_EQ(npc.moveTarget(), game.npcManager->endPos->position());
    EXPECT_TRUE(npc.isWalking);
    EXPECT_FALSE(game.queueManager->IsFull());

    // The upload went out all the same.
    LeaderboardService& service = *LeaderboardService::Current();
    // Filled by the callback through a reference in one of the later frames, so it has to outlive
    // the Frames call below. It stays 0 if no answer or no entry comes, which fails the check.
    int32_t uploaded = 0;
    service.client().Fetch(
        service.boards().main, leaderboard::LeaderboardQuery{},
        [&](const std::vector<leaderboard::LeaderboardEntry>& entries) {
            if (!entries.empty()) uploaded = entries[0].score;
        },
        nullptr);
    Frames(4);
    EXPECT_EQ(uploaded, 6003);

    // Once there is room again, the next save writes the money held in memory.
    world.NotifyPause(true);
    EXPECT_EQ(ReadBytes(SavePath()), SaveText(6003));
}

TEST_F(SavedGame, AFirstStartOnAFullDiskStillStartsANewGame) {
    // Built before the limit is set: the load and the first-start write happen in the first frame,
    // so only that frame runs on the full disk.
    BuildShop({.startingMoney = 250});
    {
        FileSizeLimit full(8);
        Frames(1);
    }
    EXPECT_EQ(GameManager::Instance->playerMoney, 250);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "File too large")) << LogText();
    EXPECT_EQ(SavedLines(), 0);
    // ReadBytes gives this text for a file that does not exist, so not even a cut-off record was
    // left.
    EXPECT_EQ(ReadBytes(SavePath()), "<missing>");
    Frames(2);
    EXPECT_EQ(HudMoney(), "Rp250");
}

// The damaged file is kept aside but the new-game record cannot be written: the next start
// must still know that this is not a first start, whose reset would delete the preferences.
TEST_F(SavedGame, ADamagedSaveWhoseNewRecordIsNotWrittenIsNoFirstStartNextTime) {
    WriteBytes(SavePath(), "garbage");
    BuildShop({.startingMoney = 250});
    {
        // Four bytes are fewer than the seven of "garbage": copying the file aside would be cut
        // short, whereas a rename writes no file data. The contents check at the end tells the two
        // apart.
        FileSizeLimit full(4);
        Frames(1);
    }
    // These two hold the premise: unless the write failed and the old file was kept aside, the
    // second start below would prove nothing.
    ASSERT_TRUE(log.Contains(LogLevel::Error, "File too large")) << LogText();
    ASSERT_EQ(FilesStartingWith(dataDir.Path(), "save.json.bad-").size(), 1u) << LogText();

    BuildShop({.startingMoney = 250});
    Frames(3);
    EXPECT_EQ(log.IndexOf("No save file found."), -1) << LogText();
    EXPECT_EQ(engine::PlayerPrefs::GetString(PrefKeys::PlayerName), "Budi") << "the preferences stay";
    EXPECT_EQ(ReadBytes(SavePath()), SaveText(250));
    // The number of kept files is left open here; what counts is that none of them lost the
    // original bytes.
    for (const std::string& kept : FilesStartingWith(dataDir.Path(), "save.json.bad-"))
        EXPECT_EQ(ReadBytes(dataDir.Path() / kept), "garbage") << kept;
}

// ---- A kill in the middle of a save --------------------------------------------------------

// The child's whole life: a world of its own with a game manager and a save manager, saving
// money 7, 14, 21, ... as fast as it can. It says so through `ready` after the first save.
[[noreturn]] void SaveForever(const std::filesystem::path& dir, int ready) {
    engine::Log::AddSink([](const engine::LogEntry&) {});  // quiet: thousands of "Game saved"
    engine::World world{engine::WorldConfig{.dataDirectory = dir}};
    engine::GameObject& managers = world.CreateObject("Managers");
    GameManager& game = managers.AddComponent<GameManager>();
    SaveManager& save = managers.AddComponent<SaveManager>();
    // i runs from 1 to 100000 and then back to 1, since 100000 % 100000 + 1 is 1. The money
    // therefore stays between 7 and 700000: it never overflows and is never 0, the value the
    // parent wrote at the start.
    for (int32_t i = 1;; i = i % 100000 + 1) {
        game.playerMoney = 7 * i;
        save.SaveData();
        // Runs after the first save only: setting ready to -1 turns it off, so later rounds save
        // without a pause.
        if (ready >= 0) {
            char byte = 'r';
            // _exit skips the exit handlers and static destructors inherited from the parent. The
            // parent then sees an exit status where it expects death by SIGKILL, and fails the
            // round.
            if (::write(ready, &byte, 1) != 1) _exit(3);
            ::close(ready);
            ready = -1;
        }
    }
}

// Each round forks a child that saves without end, waits until one save is through, kills the
// child after a random delay and reads the file it left. Whatever the moment, the file must hold
// one complete record, the old or the new.
TEST(SaveFileKill, AKillAtAnyMomentLeavesAWholeRecord) {
    testing_support::TempDirectory dir;
    const std::filesystem::path file = dir.Path() / "save.json";
    // Starts from a whole record with money 0, which the child never writes, so a value above 0
    // later shows that a child's save reached the file.
    ASSERT_TRUE(engine::WriteFileAtomic(file, SaveManager::Serialize(DataGame{0})));
    // A fixed seed gives the same row of delays in each run, though not the same moments inside a
    // save.
    std::mt19937 rng(1234567);
    for (int round = 0; round < 50; ++round) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        // The child never leaves this branch, because SaveForever does not return; otherwise it
        // would go on with the parent's loop and checks.
        if (pid == 0) {
            ::close(ready[0]);
            SaveForever(dir.Path(), ready[1]);
        }
        ::close(ready[1]);
        char byte = 0;
        // Blocks until the first save is done. With the parent's own write end closed, a child
        // that dies early makes read return 0 instead of hanging the test.
        ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the child saved once";
        ::close(ready[0]);
        // Between 0 and 3999 microseconds, so that the kills fall at different stages of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 4000));
        ::kill(pid, SIGKILL);
        int status = 0;
        // Waits for the child to be gone before the file is read, so no save can still be running,
        // and reaps it so that no zombie is left behind.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;

        std::string why;
        std::optional<std::string> text = engine::ReadWholeFile(file, &why);
        ASSERT_TRUE(text) << "round " << round << ": " << why;
        std::optional<DataGame> record = SaveManager::Parse(*text, &why);
        ASSERT_TRUE(record) << "round " << round << ": " << why << "\n" << *text;
        // Parsing alone could overlook leftovers around the record; writing the parsed money out
        // again must give exactly the bytes on disk.
        EXPECT_EQ(*text, SaveText(record->playerMoney)) << "round " << round;
        EXPECT_GT(record->playerMoney, 0) << "round " << round;
        // Every saved amount is 7 * i, so digits mixed from two saves would most likely show: 701,
        // for one, leaves a remainder of 1.
        EXPECT_EQ(record->playerMoney % 7, 0) << "round " << round << ": a value the child wrote";
    }
}

// ---- Pause, quit and reset -----------------------------------------------------------------

TEST_F(SavedGame, APauseWritesTheMoneyAResumeWritesNothingAQuitWritesAgain) {
    StartWith(SaveText(6003));
    ASSERT_EQ(SavedLines(), 0);
    // Changes the money in memory only; the single "Game saved" line counted after the pause shows
    // that SetData does not save by itself.
    GameManager::Instance->SetData(6100);

    world.NotifyPause(true);
    EXPECT_EQ(ReadBytes(SavePath()), SaveText(6100));
    EXPECT_EQ(SavedLines(), 1);

    // A new amount before the resume makes an unwanted write visible: the file would then read
    // 6200 instead of 6100.
    GameManager::Instance->SetData(6200);
    world.NotifyPause(false);
    EXPECT_EQ(ReadBytes(SavePath()), SaveText(6100));
    EXPECT_EQ(SavedLines(), 1);

    world.NotifyQuit();
    EXPECT_EQ(ReadBytes(SavePath()), SaveText(6200));
    EXPECT_EQ(SavedLines(), 2);
}

// No frame runs after the build, so the load has not happened and playerMoney is still the scene's
// 0. A save at this point would replace the player's 6003.
TEST_F(SavedGame, APauseOrAQuitBeforeTheLoadWritesNothing) {
    WriteBytes(SavePath(), SaveText(6003));
    BuildShop({.startingMoney = 0});
    world.NotifyPause(true);
    world.NotifyQuit();
    EXPECT_EQ(ReadBytes(SavePath()), SaveText(6003)) << "the scene's money is not the player's";
    EXPECT_EQ(SavedLines(), 0);
}

// File and memory part ways here: the reset puts 0 in the file while playerMoney and the HUD stay
// at 6003, so the next ordinary save undoes the reset of the money.
TEST_F(SavedGame, AResetWritesTheNewGameAndForgetsThePreferencesButNotTheMoney) {
    StartWith(SaveText(6003), 0);
    ASSERT_EQ(HudMoney(), "Rp6.003");

    SaveManager::Instance->ResetData();

    EXPECT_EQ(ReadBytes(SavePath()), SaveText(0));
    EXPECT_EQ(SavedLines(), 1);
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(PrefKeys::PlayerName));
    EXPECT_EQ(GameManager::Instance->playerMoney, 6003);
    EXPECT_EQ(HudMoney(), "Rp6.003");

    world.NotifyPause(true);
    EXPECT_EQ(ReadBytes(SavePath()), SaveText(6003)) << "the money held in memory goes back to the file";
}

TEST(SaveManagerAlone, SavesNothingAndSaysNothingWithoutAGameManager) {
    testing_support::TempDirectory dir;
    // Set up before the world, so that messages from its construction would be caught as well.
    engine::LogCapture log;
    engine::World world{engine::WorldConfig{.dataDirectory = dir.Path()}};
    world.Build([&] { world.CreateObject("Save").AddComponent<SaveManager>(); });
    ASSERT_TRUE(SaveManager::Instance);
    ASSERT_FALSE(GameManager::Instance);

    SaveManager::Instance->SaveData();
    world.NotifyPause(true);
    // Runs a frame too, so that any work the manager does at its start gets the chance to log or
    // write.
    world.Step();

    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "save.json"));
    // gtest evaluates the streamed message only when the check fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(log.Entries().empty()) << log.Entries().front().text;
}

}  // namespace
}  // namespace game_testing
