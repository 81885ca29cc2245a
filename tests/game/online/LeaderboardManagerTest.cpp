// Score uploads to the main board through the local leaderboard client: the name they carry,
// what reaches the log, the reward stub and the keep-first rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/RandomSource.hpp"
#include "engine/ui/Image.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/PrefKeys.hpp"
#include "game/online/LeaderboardManager.hpp"
#include "game/online/LeaderboardService.hpp"

namespace {

using engine::LogLevel;
using leaderboard::LeaderboardEntry;

// Sends scores through a LeaderboardManager and the local client, then reads the main board back
// through that same client to see what was stored. Manager and tests meet in
// LeaderboardService::Current, so installing another service changes the transport under a manager
// that already exists. Answers come in later frames: a test makes its call, steps frames and only
// then looks at the board or the log. Stored preferences, the scripted random source and the
// static Instance are shared state that a test sets up before its call.
class LeaderboardManagerTest : public game_testing::ShopTestWorld {
protected:
    void SetUp() override {
        manager = &NewManager("Leaderboard");
        // Whatever creating the manager logs is dropped, since the tests count every entry from
        // here on.
        log.Clear();
    }

    LeaderboardManager& NewManager(const std::string& name) {
        return world.CreateObject(name).AddComponent<LeaderboardManager>();
    }
    // Looked up at each call instead of being kept, because one test installs a different service
    // halfway.
    static leaderboard::LeaderboardClient& Client() { return LeaderboardService::Current()->client(); }

    // The main board as the client reads it back, after the answer has come (a few frames).
    std::vector<LeaderboardEntry> FetchMain() {
        // The optional tells an empty board, which is a valid answer, from no answer at all.
        std::optional<std::vector<LeaderboardEntry>> got;
        Client().Fetch(
            LeaderboardService::Current()->boards().main, leaderboard::LeaderboardQuery{},
            [&](const std::vector<LeaderboardEntry>& entries) { got = entries; }, nullptr);
        // Ends with the first answer and gives up after ten frames. The callback writes to a local
        // variable, so the wait has to happen in this function.
        for (int i = 0; i < 10 && !got; ++i) Frames(1);
        EXPECT_TRUE(got.has_value()) << "the fetch was never answered";
        return got.value_or(std::vector<LeaderboardEntry>{});
    }
    // The name of this installation's entry on the main board, or none.
    std::optional<std::string> UploadedName() {
        // Own entries are recognised by the client, not by name, because the name is what the
        // tests want to find out.
        for (const LeaderboardEntry& entry : FetchMain())
            if (Client().IsOwnEntry(entry)) return entry.userName;
        return std::nullopt;
    }
    std::optional<int> UploadedScore() {
        for (const LeaderboardEntry& entry : FetchMain())
            if (Client().IsOwnEntry(entry)) return entry.score;
        return std::nullopt;
    }

    LeaderboardManager* manager = nullptr;
};

TEST_F(LeaderboardManagerTest, UploadsUnderTheStoredNameOrAFreshFallback) {
    struct Case {
        std::string name;
        std::optional<std::string> stored;  // none: no name stored (also after a reset)
        int drawn;                          // what the random source gives
        std::string sent;
    };
    const Case cases[] = {
        {"no name stored", std::nullopt, 7, "PlayerName7"},
        {"the next upload draws again", std::nullopt, 8, "PlayerName8"},
        {"lowest draw", std::nullopt, 0, "PlayerName0"},
        {"highest draw", std::nullopt, 998, "PlayerName998"},
        {"a stored name", "Budi", 5, "Budi"},
        {"a stored name of spaces is sent unchanged", "   ", 5, "   "},
        {"after a reset deleted every preference", std::nullopt, 42, "PlayerName42"},
    };
    // Each case sends one point more than the last, starting at 101, so the score read back proves
    // that the entry comes from this case's upload.
    int score = 100;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stored)
            engine::PlayerPrefs::SetString(PrefKeys::PlayerName, *c.stored);
        else
            engine::PlayerPrefs::DeleteAll();
        // The script holds a single value. It must be used up after the call even where a stored
        // name such as "Budi" is sent and the drawn 5 goes nowhere.
        world.random().Script({static_cast<double>(c.drawn)});
        manager->SendScore(++score);
        EXPECT_FALSE(world.random().HasScript()) << "the fallback is drawn on every call";
        Frames(3);
        EXPECT_EQ(UploadedName(), c.sent);
        EXPECT_EQ(UploadedScore(), score);
    }
}

TEST_F(LeaderboardManagerTest, ASuccessfulUploadLogsOnceAtInformationLevel) {
    engine::PlayerPrefs::SetString(PrefKeys::PlayerName, "Sari");
    manager->SendScore(1500);
    EXPECT_EQ(log.Count(LogLevel::Info), 0) << "the answer comes in a later frame";
    Frames(5);
    // Counting all entries, not only the information lines, shows that nothing else is logged
    // beside the success.
    EXPECT_EQ(log.Entries().size(), 1u) << LogText();
    EXPECT_TRUE(log.Has(LogLevel::Info, "Success upload data"));

    manager->SendScore(1600);
    Frames(5);
    EXPECT_EQ(log.Entries().size(), 2u) << LogText();
    EXPECT_EQ(log.Count(LogLevel::Info), 2);
}

TEST_F(LeaderboardManagerTest, AFailedUploadLogsOnlyTheClientsErrorText) {
    // A directory where the local store's database file belongs: every request fails.
    std::filesystem::create_directory(dataDir.Path() / "leaderboard.db");
    // The new client is made once the directory blocks the path. The manager from SetUp is not
    // told; its next upload goes through the service installed here.
    LeaderboardService::Install(
        world, leaderboard::MakeLocalClient(dataDir.Path(), leaderboard::LocalAnswers::Lockstep),
        leaderboard::DefaultBoards());
    engine::PlayerPrefs::SetString(PrefKeys::PlayerName, "Sari");

    // What the client itself says about such an upload.
    std::optional<bool> flag;
    std::string clientError;
    // A direct upload supplies the expected text, so the test depends on no fixed wording. On
    // failure both callbacks run: the first with false, the second with the message.
    Client().Upload(
        LeaderboardService::Current()->boards().main, "Sari", 10, [&](bool ok) { flag = ok; },
        [&](const std::string& text) { clientError = text; });
    Frames(5);
    // Also fails if the callback never ran, since an empty optional does not equal false.
    ASSERT_EQ(flag, false);
    ASSERT_FALSE(clientError.empty());
    // Leaves only what the manager itself logs to be counted.
    log.Clear();

    manager->SendScore(1500);
    Frames(5);
    ASSERT_EQ(log.Entries().size(), 1u) << LogText();
    EXPECT_EQ(log.Entries()[0].level, LogLevel::Error);
    EXPECT_EQ(log.Entries()[0].text, clientError);
}

TEST_F(LeaderboardManagerTest, ClaimRewardRankOnlyLogs) {
    // Zero and a negative rank give the same line as real places: the rank is not checked.
    for (int rank : {0, -3, 1, 7}) {
        SCOPED_TRACE(rank);
        log.Clear();
        manager->ClaimRewardRank(rank);
        Frames(3);
        ASSERT_EQ(log.Entries().size(), 1u) << LogText();
        EXPECT_EQ(log.Entries()[0].level, LogLevel::Info);
        EXPECT_EQ(log.Entries()[0].text, "GIVE REWARD");
    }
    EXPECT_TRUE(FetchMain().empty()) << "claiming a reward uploads nothing";
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(PrefKeys::PlayerName));
}

TEST_F(LeaderboardManagerTest, ASecondManagerIsDestroyedAtCreation) {
    ASSERT_EQ(LeaderboardManager::Instance.get(), manager);
    engine::GameObject* duplicate = nullptr;
    world.Build([&] {
        duplicate = &world.CreateObject("Duplicate");
        duplicate->AddComponent<engine::Image>();
        duplicate->AddComponent<LeaderboardManager>();
        world.CreateObject("Child", &duplicate->transform());
    });
    // These references turn empty when their objects are destroyed, while the raw pointer would
    // dangle after the next frame. They have to be taken while the duplicate still exists.
    engine::Ref<engine::GameObject> duplicateRef(duplicate);
    engine::Ref<engine::GameObject> childRef(duplicate->transform().GetChild(0)->gameObject());
    // The duplicate is only marked at creation; the frame stepped next removes it.
    EXPECT_TRUE(duplicate->destroyPending());
    Frames(1);
    EXPECT_FALSE(duplicateRef) << "the duplicate's whole object goes";
    EXPECT_FALSE(childRef);
    // Removing the duplicate must not clear or replace the Instance that belongs to the first
    // manager.
    EXPECT_EQ(LeaderboardManager::Instance.get(), manager);

    engine::PlayerPrefs::SetString(PrefKeys::PlayerName, "Budi");
    LeaderboardManager* kept = LeaderboardManager::Instance.get();
    ASSERT_NE(kept, nullptr);
    kept->SendScore(2500);
    Frames(3);
    EXPECT_EQ(UploadedScore(), 2500);

    // Once the kept one is gone, the next one created takes its place.
    world.Destroy(manager->gameObject());
    // From here on `manager` points to a destroyed component and must not be used.
    Frames(1);
    EXPECT_FALSE(LeaderboardManager::Instance);
    LeaderboardManager& next = NewManager("Next");
    Frames(1);
    EXPECT_EQ(LeaderboardManager::Instance.get(), &next);
    EXPECT_FALSE(next.gameObject().destroyPending());
}

}  // namespace
