/*
 * Drives the shop through its own buttons and compares what its labels show with what a running
 * leaderboard service stores. StartShop comes first: it starts the service, writes the port it got
 * into the game's config, installs the client and then builds the shop. A test puts entries with
 * Admin, presses a button, steps frames until the loading panel is gone, and reads the rows back
 * as text. The base class holds this machinery and the template above it adds the storage.
 * TearDown drops the game's connections before it stops the service.
 */
#pragma once
// The shop against the real esgabus-leaderboard on loopback, started by the test with the four
// boards and a rewards table, the game configured from a config file the way `esgabus --config`
// reads it. The same tests run on SQLite (OnlineAcceptanceTest.cpp) and on PostgreSQL
// (postgres/PostgresOnlineAcceptanceTest.cpp): each instantiates them with its storage, which
// gives the service's and the admin command's storage options.
//
// The date the game sees is faked (engine::Culture::SetClock); the weekly boards' entries are
// put by the service's admin command with their week number as the extra text.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Culture.hpp"
#include "engine/platform/HttpService.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/CoreManager.hpp"
#include "game/core/CoreTestFiles.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/PrefKeys.hpp"
#include "game/customers/NpcCustomer.hpp"
#include "game/customers/QueueManager.hpp"
#include "game/online/ItemRank.hpp"
#include "game/online/ItemRankReward.hpp"
#include "game/online/LeaderboardPanel.hpp"
#include "game/online/PanelLeaderboardReward.hpp"
#include "game/online/PapanLeaderboard.hpp"
#include "game/ui/PanelNotification.hpp"
#include "leaderboard/OnlineConfig.hpp"
#include "leaderboard/TempDir.hpp"
#include "leaderboard/server/ServiceProcess.hpp"
#include "support/LocalNoon.hpp"

namespace online_acceptance {

using testing_support::LocalNoon;

// A missing label gives a marker text, so the comparison fails readably instead of dereferencing
// null.
inline std::string TextOf(const engine::Ref<engine::Text>& label) {
    const engine::Text* text = label.get();
    return text ? text->text() : "<no label>";
}

// Reads the object's own flag and counts a missing object as inactive, so a wait for
// !Active(panel) is also met when there is no panel.
inline bool Active(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* go = object.get();
    return go && go->activeSelf();
}

// One row as the player reads it.
struct Row {
    std::string rank, name, score;
    bool operator==(const Row&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const Row& row) {
    return out << "{" << row.rank << ", " << row.name << ", " << row.score << "}";
}

// The children of `parent` that carry a T, those being destroyed left out.
template <class T>
std::vector<T*> RowsUnder(const engine::Ref<engine::Transform>& parent) {
    // Looks at direct children and keeps their order. A child waiting to be destroyed may still be
    // listed, and counting it would mix a previous answer's rows with the new ones. A missing
    // parent gives no rows.
    std::vector<T*> rows;
    if (engine::Transform* p = parent.get())
        for (engine::Transform* child : p->children())
            if (!child->gameObject().destroyPending())
                if (auto* row = child->gameObject().GetComponent<T>()) rows.push_back(row);
    return rows;
}

inline std::vector<Row> Read(const std::vector<ItemRank*>& rows) {
    std::vector<Row> out;
    for (ItemRank* r : rows) out.push_back({TextOf(r->textRank), TextOf(r->textName), TextOf(r->textScore)});
    return out;
}

// Whether a line of the admin command's listing holds an entry of `name` with `score`.
inline bool HasEntry(const std::string& listing, const std::string& name, int score) {
    // Name and score must be on the same line, or one entry's name could pair with another's
    // score. The closing quote and the comma stop partial matches: a search for 650 does not match
    // "score":6503, in a line.
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);)
        if (line.find("\"name\":\"" + name + "\"") != std::string::npos &&
            line.find("\"score\":" + std::to_string(score) + ",") != std::string::npos)
            return true;
    return false;
}

class OnlineAcceptanceBase : public game_testing::ShopTestWorld {
protected:
    // The player starts as Ana Gabus with 5000 in the save. The upload test builds on that: 5000 +
    // 1003 + 500 = 6503.
    OnlineAcceptanceBase()
        : ShopTestWorld([](const std::filesystem::path& dir) {
              game_testing::WritePrefs(dir, {{"PlayerName", "Ana Gabus"}, {"GameSettings", "{}"}});
              game_testing::WriteBytes(dir / "save.json", game_testing::SaveText(5000));
          }) {}

    // `storage`: the service's storage options (--db FILE or --postgres CONNINFO), also given
    // to its admin command.
    void StartShop(std::vector<std::string> storage) {
        storage_ = std::move(storage);
        boards = leaderboard::DefaultBoards();
        const auto serviceConfig = serviceDir.Path() / "leaderboard.toml";
        // The stream is a temporary, closed when the statement ends, so the service finds a
        // complete file. The table rewards two places, and the winners test relies on there being
        // no third.
        std::ofstream(serviceConfig) << "[[boards]]\n"
                                     << "key = \"" << boards.main.publicKey << "\"\n"
                                     << "all_time = \"" << boards.allTime.publicKey << "\"\n"
                                     << "weekly_even = \"" << boards.weeklyEven.publicKey << "\"\n"
                                     << "weekly_odd = \"" << boards.weeklyOdd.publicKey << "\"\n"
                                     << "[rewards]\n"
                                     << "places = [[{ name = \"Koin\", amount = 500 }, { name = \"Es\", "
                                        "amount = 2 }], [{ name = \"Koin\", amount = 250 }]]\n";
        std::vector<std::string> args{"--config", serviceConfig.string()};
        args.insert(args.end(), storage_.begin(), storage_.end());
        service = std::make_unique<leaderboard::server::testing::ServiceProcess>(serviceDir.Path(), args);
        // Port 0 is taken as a service that did not come up. A failed ASSERT ends StartShop and
        // SetUp, so the test body does not run, but TearDown still does.
        ASSERT_NE(service->Port(), 0) << service->Output();

        // The game's side, from a config file as `esgabus --config` reads it.
        const auto gameConfig = serviceDir.Path() / "game.toml";
        // Written after the service has started, since its port is needed here. The keys must be
        // those given to the service, with even and odd in the same roles.
        std::ofstream(gameConfig) << "[leaderboard]\ntransport = \"http\"\nendpoint = \"http://127.0.0.1:"
                                  << service->Port() << "\"\n[leaderboard.boards]\n"
                                  << "Leaderboard = \"" << boards.main.publicKey << "\"\n"
                                  << "DemoSceneLeaderboard = \"" << boards.allTime.publicKey << "\"\n"
                                  << "Leaderboard_Genap = \"" << boards.weeklyEven.publicKey << "\"\n"
                                  << "Leaderboard_Ganjil = \"" << boards.weeklyOdd.publicKey << "\"\n";
        std::string why;
        auto online = leaderboard::LoadOnlineConfig(gameConfig, why);
        ASSERT_TRUE(online) << why;
        ASSERT_TRUE(online->online());
        // Client and date go in before BuildShop because the start-up sequence already refreshes
        // the board, and that first refresh should reach this service on the faked date.
        LeaderboardService::Install(world, leaderboard::MakeClient(*online, dataDir.Path()), online->boards);
        SetDate(2025, 2, 10);
        BuildShop();
        Settle();  // the start-up sequence loads the save, refreshes the board, opens the menu
        // Waits out the start-up refresh, so that its answer is not taken for that of a refresh
        // pressed by a test.
        FramesUntil(
            [] { return PapanLeaderboard::Instance && !Active(PapanLeaderboard::Instance->loadingPanel); });
        board = PapanLeaderboard::Instance.get();
        ASSERT_NE(board, nullptr);
        panel = world.FindObjectOfType<LeaderboardPanel>(true);
        winners = world.FindObjectOfType<PanelLeaderboardReward>(true);
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(winners, nullptr);
    }
    void TearDown() override {
        // The clock is set without naming a world, so a faked date left in place would carry over
        // to later tests in the process.
        engine::Culture::SetClock({});
        // The game's clients go first, with their kept-alive connections, so that the service
        // stops at once instead of waiting them out.
        LeaderboardService::Install(world, leaderboard::MakeLocalClient(dataDir.Path()), boards);
        engine::HttpService::Install(world, std::make_unique<engine::CurlHttpClient>());
        // Null when the test was skipped, when StartShop failed early, or when a test stopped the
        // service itself and reset the pointer.
        if (service) {
            EXPECT_EQ(service->Stop(), 0) << service->Output();
        }
    }

    void SetDate(int year, int month, int day) {
        // The lambda holds the time by value, so the game's date stands still at local noon until
        // the next SetDate, however many frames pass.
        const std::time_t at = LocalNoon(year, month, day);
        engine::Culture::SetClock([at] { return at; });
    }
    // Runs the service's admin command on its storage; what it printed.
    std::string Admin(const std::vector<std::string>& command) {
        // Storage options come first, then admin, then the command, as in --db FILE admin list
        // --board KEY. It runs as a process of its own while the service is up, so the service has
        // to see entries it did not write itself. A failure is recorded here and the output
        // returned either way.
        std::vector<std::string> args = storage_;
        args.push_back("admin");
        args.insert(args.end(), command.begin(), command.end());
        const auto run = leaderboard::server::testing::RunBinary(args, serviceDir.Path());
        EXPECT_EQ(run.status, 0) << run.out;
        return run.out;
    }
    void Put(const leaderboard::BoardConfig& on, const std::string& name, int score,
             const std::string& extra) {
        Admin({"put", "--board", on.publicKey, "--name", name, "--score", std::to_string(score), "--extra",
               extra});
    }
    // Steps frames, with the time the service needs between them, until `done` or ten seconds.
    template <class Pred>
    bool FramesUntil(Pred done) {
        // The steady clock is independent of SetDate. The condition is tested before the first
        // frame, so a wait for a loading panel to vanish relies on the press itself having shown
        // it; were it shown a frame later, the wait would end at once on the old rows.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Frames for a panel's opening or closing animation.
    void Settle() {
        for (int i = 0; i < 60; ++i) Frames(1);
    }
    size_t CountLog(engine::LogLevel level, const std::string& text) const {
        size_t count = 0;
        for (const auto& e : log.Entries())
            if (e.level == level && e.text == text) ++count;
        return count;
    }
    engine::Button* FindButton(const std::string& name, engine::GameObject* under = nullptr) {
        // Returns the first match under one object or in the whole world; under narrows the search
        // when several panels could hold a button of that name. Inactive buttons are included, so
        // Press can tell a hidden button from a missing one.
        std::vector<engine::GameObject*> roots = under ? std::vector{under} : world.RootObjects();
        for (engine::GameObject* root : roots)
            for (engine::Button* button : root->GetComponentsInChildren<engine::Button>(true))
                if (button->gameObject().name == name) return button;
        return nullptr;
    }
    // A press on a control the player can press (active and interactable).
    void Press(const std::string& name, engine::GameObject* under = nullptr) {
        // The checks keep a test from pressing what a player could not. A failed ASSERT ends Press
        // but not the calling test.
        engine::Button* button = FindButton(name, under);
        ASSERT_NE(button, nullptr) << name;
        ASSERT_TRUE(button->gameObject().activeInHierarchy()) << name << " is not shown";
        ASSERT_TRUE(button->interactable) << name << " cannot be pressed";
        button->Click();
    }
    // Serves a customer correctly with the order's price, the way the counter's settle path does.
    void ServeCorrectly(int payment) {
        GameManager& game = *GameManager::Instance;
        engine::GameObject& go = world.CreateObject("NpcCustomer");
        NpcCustomer& npc = go.AddComponent<NpcCustomer>();
        npc.npcPayment = payment;
        if (engine::Transform* slot = game.queueManager->GetQueuePosition(npc))
            npc.SetMoveTarget(slot->position());
        game.CustomerServed(npc, true);
    }
    // The in-world board's refresh button, then its answer.
    bool RefreshBoard() {
        // The result says that the loading panel went away in time, not that the fetch worked:
        // with the service stopped it is still true, so a test has to look at the rows and
        // panelNoData as well.
        Press("ButtonRefresh", &board->gameObject());
        return FramesUntil([&] { return !Active(board->loadingPanel); });
    }
    bool PanelLoaded() { return !Active(panel->loadingPanel); }

    // Declared before service, so it outlives it. It holds both config files, apart from the
    // game's own dataDir.
    leaderboard::testing::TempDir serviceDir;
    std::unique_ptr<leaderboard::server::testing::ServiceProcess> service;
    leaderboard::BoardSet boards;
    PapanLeaderboard* board = nullptr;
    LeaderboardPanel* panel = nullptr;
    PanelLeaderboardReward* winners = nullptr;

private:
    std::vector<std::string> storage_;
};

// Storage is a type with `std::optional<std::string> Unavailable()` (why these tests cannot
// run here) and `std::vector<std::string> Open(const std::filesystem::path& dir)` (the
// service's storage options).
template <class Storage>
class OnlineAcceptanceTest : public OnlineAcceptanceBase {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp, so no service is started and the test body does not run.
        if (auto why = storage.Unavailable()) GTEST_SKIP() << *why;
        StartShop(storage.Open(serviceDir.Path()));
    }
    // Destroyed before the base's members, but after TearDown, which has stopped the service by
    // then.
    Storage storage;
};

// The tests are written for a type supplied later by the source that instantiates them. Base
// members need this-> because the base class depends on that type.
TYPED_TEST_SUITE_P(OnlineAcceptanceTest);

TYPED_TEST_P(OnlineAcceptanceTest, CorrectOrdersUploadAndShowOnTheBoardWithTheOwnRowMarked) {
    this->Put(this->boards.main, "Budi", 9000, "");
    this->Put(this->boards.main, "Citra", 100, "");
    // The upload carries the running total, 6003 and then 6503, not the order's price. The second
    // order waits for the first upload's log line, so that the two uploads do not overlap.
    this->ServeCorrectly(1003);
    ASSERT_TRUE(this->FramesUntil([&] {
        return this->CountLog(engine::LogLevel::Info, "Success upload data") == 1;
    })) << this->LogText();
    this->ServeCorrectly(500);
    ASSERT_TRUE(this->FramesUntil([&] {
        return this->CountLog(engine::LogLevel::Info, "Success upload data") == 2;
    })) << this->LogText();
    EXPECT_FALSE(this->log.Contains(engine::LogLevel::Error, "Leaderboard")) << this->LogText();

    // The service holds the newest total under the stored name, on the main board and its
    // all-time mirror.
    const std::string listed = this->Admin({"list", "--board", this->boards.main.publicKey});
    EXPECT_TRUE(HasEntry(listed, "Ana Gabus", 6503)) << listed;
    const std::string allTime = this->Admin({"list", "--board", this->boards.allTime.publicKey});
    EXPECT_TRUE(HasEntry(allTime, "Ana Gabus", 6503)) << allTime;

    // On the board the own row shows the name stored now, whatever it was uploaded under.
    engine::PlayerPrefs::SetString(PrefKeys::PlayerName, "Sari");
    // The name changed after the last order, when the service already held Ana Gabus, so the own
    // row has to be recognised by something other than its name.
    ASSERT_TRUE(this->RefreshBoard());
    const auto rows = RowsUnder<ItemRank>(this->board->leaderboardParent);
    EXPECT_EQ(Read(rows), (std::vector<Row>{
                              {"1", "Budi", "Rp9.000"}, {"2", "Sari", "Rp6.503"}, {"3", "Citra", "Rp100"}}));
    ASSERT_EQ(rows.size(), 3u);
    // The first colour marks the own row, and the other rows use their rank as the index: rank 3
    // reads listColor[3], hence at least four. The own row at rank 2 takes listColor[0] instead of
    // its rank's colour.
    ASSERT_GE(rows[0]->listColor.size(), 4u);
    EXPECT_EQ(rows[1]->background->color, rows[1]->listColor[0]) << "the own row";
    EXPECT_EQ(rows[0]->background->color, rows[0]->listColor[1]) << "rank 1";
    EXPECT_EQ(rows[2]->background->color, rows[2]->listColor[3]) << "rank 3";
    EXPECT_FALSE(Active(this->board->panelNoData));
}

TYPED_TEST_P(OnlineAcceptanceTest, AStoppedServiceShowsTheNoDataPanelAndTheToast) {
    this->Put(this->boards.main, "Budi", 9000, "");
    // A good refresh first, so that the empty board below proves old rows were removed, not that
    // none were ever shown.
    ASSERT_TRUE(this->RefreshBoard());
    ASSERT_EQ(RowsUnder<ItemRank>(this->board->leaderboardParent).size(), 1u);

    EXPECT_EQ(this->service->Stop(), 0) << this->service->Output();
    PanelNotification* toast = CoreManager::Instance->panelNotification.get();
    ASSERT_NE(toast, nullptr);
    ASSERT_TRUE(this->RefreshBoard());
    EXPECT_TRUE(RowsUnder<ItemRank>(this->board->leaderboardParent).empty());
    EXPECT_TRUE(Active(this->board->panelNoData));
    // The refresh's own toast comes first; the failure's is queued behind it.
    EXPECT_TRUE(this->FramesUntil([&] {
        return TextOf(toast->textMessage) == "Gagal Mengambil Data Leaderboard.";
    })) << TextOf(toast->textMessage);
    EXPECT_TRUE(toast->showing());
    // Keeps TearDown from stopping the service a second time.
    this->service.reset();
}

TYPED_TEST_P(OnlineAcceptanceTest, TheWeeklyTabReadsTheBoardOfTheWeeksParityAndKeepsTheWeeksEntries) {
    // The extra text must equal the week number exactly: 07 and 7.0 do not count as week 7.
    // Filtered rows keep their board rank, so Tujuh, third by score on the odd board, shows 3
    // although it is alone in the list.
    this->Put(this->boards.weeklyEven, "Empat", 950, "4");
    this->Put(this->boards.weeklyEven, "Enam", 900, "6");
    this->Put(this->boards.weeklyOdd, "Nol Tujuh", 1000, "07");
    this->Put(this->boards.weeklyOdd, "Lima Tiga", 900, "53");
    this->Put(this->boards.weeklyOdd, "Tujuh", 800, "7");
    this->Put(this->boards.weeklyOdd, "Titik", 750, "7.0");
    this->Put(this->boards.weeklyOdd, "Satu", 700, "1");
    this->Put(this->boards.allTime, "Abadi", 5000, "3");
    this->Put(this->boards.allTime, "Lama", 4000, "");

    struct Case {
        int year, month, day;
        const char* week;
        std::vector<Row> rows;
    };
    // Week numbers start over on 1 January: 30 December 2024 is in week 53 and 1 January 2025, two
    // days later, in week 1. Both are odd, so both read the odd board.
    const Case cases[] = {
        {2025, 2, 3, "6", {{"2", "Enam", "Rp900"}}},
        {2025, 2, 10, "7", {{"3", "Tujuh", "Rp800"}}},
        {2024, 12, 30, "53", {{"2", "Lima Tiga", "Rp900"}}},
        {2025, 1, 1, "1", {{"5", "Satu", "Rp700"}}},
    };
    const std::vector<Row> allTime{{"1", "Abadi", "Rp5.000"}, {"2", "Lama", "Rp4.000"}};
    bool open = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("week ") + c.week);
        this->SetDate(c.year, c.month, c.day);
        if (!open) {
            this->Press("ButtonLeaderboard");  // opening shows the weekly tab
            open = true;
        } else {
            this->Press("ButtonWeekly");
        }
        ASSERT_TRUE(this->FramesUntil([&] { return this->PanelLoaded(); }));
        EXPECT_EQ(Read(RowsUnder<ItemRank>(this->panel->leaderboardParent)), c.rows);
        EXPECT_FALSE(this->panel->buttonWeekly->interactable);
        EXPECT_TRUE(this->panel->buttonAlltime->interactable);

        // Leaves the pass on the all-time tab, which makes ButtonWeekly pressable for the next
        // date; Press would reject it while its own tab is open.
        this->Press("ButtonAlltime");
        ASSERT_TRUE(this->FramesUntil([&] { return this->PanelLoaded(); }));
        EXPECT_EQ(Read(RowsUnder<ItemRank>(this->panel->leaderboardParent)), allTime)
            << "the all-time tab shows every entry, whatever its extra text";
        EXPECT_TRUE(this->panel->buttonWeekly->interactable);
    }

    // A week with none of its entries among those fetched shows the no-data panel.
    this->SetDate(2025, 2, 17);  // week 8
    // Week 8 reads the even board, which has entries for weeks 4 and 6.
    this->Press("ButtonWeekly");
    ASSERT_TRUE(this->FramesUntil([&] { return this->PanelLoaded(); }));
    EXPECT_TRUE(RowsUnder<ItemRank>(this->panel->leaderboardParent).empty());
    EXPECT_TRUE(Active(this->panel->panelNoData));
}

TYPED_TEST_P(OnlineAcceptanceTest, TheWeeklyWinnersAreThePreviousWeeksBestWithTheServicesRewards) {
    // Unlike the weekly tab, the winners are numbered within their week: Ana Gabus is third by
    // score on the even board, behind Minggu Empat of week 4, but is shown as #2. The admin
    // command put this entry under the name in the player's prefs, and the panel marks it as the
    // own row.
    this->Put(this->boards.weeklyEven, "Juara", 3000, "6");
    this->Put(this->boards.weeklyEven, "Minggu Empat", 2800, "4");
    this->Put(this->boards.weeklyEven, "Ana Gabus", 2000, "6");
    this->Put(this->boards.weeklyEven, "Ketiga", 1500, "6");
    this->Put(this->boards.weeklyOdd, "Tahun Lalu", 4000, "53");
    this->Put(this->boards.weeklyOdd, "Minggu Satu", 3500, "1");
    this->Put(this->boards.weeklyOdd, "Lima", 1000, "5");

    struct Winner {
        std::string rank, name, score, reward;
        bool own;
        bool operator==(const Winner&) const = default;
    };
    struct Case {
        int year, month, day;
        const char* what;
        std::vector<Winner> rows;
    };
    const std::string first = "Reward: Koin: 500x|Es: 2x|", second = "Reward: Koin: 250x|";
    // Week 1 looks back to week 53 of the old year, not to a week 0. Week 8 looks back to week 7,
    // for which the odd board has no entry here.
    const Case cases[] = {
        // The service's table rewards two places: the week's third is not shown.
        {2025,
         2,
         10,
         "week 7: week 6's winners",
         {{"#1", "Juara", "3.000", first, false}, {"#2", "Ana Gabus", "2.000", second, true}}},
        {2025, 1, 1, "week 1: week 53's winners", {{"#1", "Tahun Lalu", "4.000", first, false}}},
        {2025, 2, 3, "week 6: week 5's winners", {{"#1", "Lima", "1.000", first, false}}},
        {2025, 2, 17, "week 8: week 7 has none", {}},
    };
    this->Press("ButtonLeaderboard");
    ASSERT_TRUE(this->FramesUntil([&] { return this->PanelLoaded(); }));
    engine::GameObject& winnersPanel = this->winners->gameObject();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        this->SetDate(c.year, c.month, c.day);
        // Claims add up over the cases, so the check below compares with the count before this
        // press.
        const size_t claims = this->CountLog(engine::LogLevel::Info, "GIVE REWARD");
        this->Press("ButtonWeeklyWinners");
        // While the winners panel is closed its loading panel may be hidden too, so the panel
        // itself has to be up before the second condition means anything.
        ASSERT_TRUE(this->FramesUntil([&] {
            return winnersPanel.activeInHierarchy() && !Active(this->winners->leaderboardLoadingPanel);
        }));
        std::vector<Winner> shown;
        for (ItemRankReward* row : RowsUnder<ItemRankReward>(this->winners->leaderboardParent)) {
            const auto* image = row->gameObject().GetComponent<engine::Image>();
            shown.push_back({TextOf(row->textRank), TextOf(row->textName), TextOf(row->textScore),
                             TextOf(row->textReward), image && image->color == row->colorPlayer});
        }
        ASSERT_EQ(shown.size(), c.rows.size());
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].rank, c.rows[i].rank);
            EXPECT_EQ(shown[i].name, c.rows[i].name);
            EXPECT_EQ(shown[i].score, c.rows[i].score);
            EXPECT_EQ(shown[i].reward, c.rows[i].reward);
            EXPECT_EQ(shown[i].own, c.rows[i].own) << shown[i].name;
        }
        // Looking at the last row is enough because the one case with an own row has it there.
        const bool ownRow = !c.rows.empty() && c.rows.back().own;
        EXPECT_EQ(this->CountLog(engine::LogLevel::Info, "GIVE REWARD"), claims + (ownRow ? 1 : 0));
        EXPECT_EQ(Active(this->winners->panelNoData), c.rows.empty());

        // The panel has to be closed before the next case, whose wait could otherwise be met at
        // once by the rows still showing.
        this->Press("ButtonClose", &winnersPanel);
        ASSERT_TRUE(this->FramesUntil([&] { return !winnersPanel.activeInHierarchy(); }));
    }
}

// Googletest checks this list against the tests above and reports one that is left out as an
// error, so a new test has to be named here too.
REGISTER_TYPED_TEST_SUITE_P(OnlineAcceptanceTest, CorrectOrdersUploadAndShowOnTheBoardWithTheOwnRowMarked,
                            AStoppedServiceShowsTheNoDataPanelAndTheToast,
                            TheWeeklyTabReadsTheBoardOfTheWeeksParityAndKeepsTheWeeksEntries,
                            TheWeeklyWinnersAreThePreviousWeeksBestWithTheServicesRewards);

}  // namespace online_acceptance
