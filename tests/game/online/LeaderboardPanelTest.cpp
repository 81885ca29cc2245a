// The menu's leaderboard panel and its weekly winners panel, fed by a client whose answers the
// test sets, on a faked date: the board of the week's parity, the week's filter, the tabs,
// and the winners' rows with their rewards.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Culture.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/PrefKeys.hpp"
#include "game/online/ItemRank.hpp"
#include "game/online/ItemRankReward.hpp"
#include "game/online/LeaderboardPanel.hpp"
#include "game/online/LeaderboardService.hpp"
#include "game/online/PanelLeaderboardReward.hpp"
#include "game/online/ScriptedLeaderboardClient.hpp"
#include "game/online/WeeklyWinnersFeed.hpp"
#include "support/LocalNoon.hpp"

namespace {

using game_testing::ScriptedLeaderboardClient;
using leaderboard::LeaderboardEntry;

using testing_support::LocalNoon;

// Clicks the real buttons of the built shop while a scripted client supplies the entries and a
// faked clock supplies the week. A test sets the date and the entries, opens a panel, steps frames
// for the answer, then reads rows, buttons and recorded fetches. The weekly tab uses the date
// twice, for the board when it asks and for the filter when the answer comes, so the order of
// SetDate and Frames matters. TextOf returns a marker for a label that is gone, so a missing label
// fails a comparison instead of crashing.
std::string TextOf(const engine::Ref<engine::Text>& label) {
    const engine::Text* text = label.get();
    return text ? text->text() : "<no label>";
}

// Searches closed panels too, since most buttons sought here sit in panels that may be inactive.
// The first match in root order wins; null means no such button, so callers assert before
// clicking.
engine::Button* FindButton(engine::World& world, const std::string& name) {
    for (engine::GameObject* root : world.RootObjects())
        for (engine::Button* button : root->GetComponentsInChildren<engine::Button>(true))
            if (button->gameObject().name == name) return button;
    return nullptr;
}

class LeaderboardPanelTest : public game_testing::ShopTestWorld {
protected:
    void SetUp() override {
        auto scripted = std::make_unique<ScriptedLeaderboardClient>();
        // The service takes ownership below; this plain pointer remains the tests' way to set
        // answers and read the fetches.
        client = scripted.get();
        // Installed before the shop is built, so that the panels find the scripted client from
        // their first frame.
        LeaderboardService::Install(world, std::move(scripted), leaderboard::DefaultBoards());
        SetDate(2025, 2, 3);
        BuildShop();
        Frames(6);
        // The argument includes inactive objects; the panel starts closed and would not be found
        // without it.
        panel = world.FindObjectOfType<LeaderboardPanel>(true);
        rewards = world.FindObjectOfType<PanelLeaderboardReward>(true);
        ASSERT_NE(panel, nullptr);
        ASSERT_NE(rewards, nullptr);
        ASSERT_FALSE(panel->gameObject().activeInHierarchy()) << "the panel starts closed";
    }
    // The clock is static, so a date left behind would reach the tests that run afterwards in the
    // same process.
    void TearDown() override { engine::Culture::SetClock({}); }

    void SetDate(int year, int month, int day) {
        // Noon keeps the date clear of midnight, where a shift of an hour could change the day.
        const std::time_t at = LocalNoon(year, month, day);
        engine::Culture::SetClock([at] { return at; });
    }
    LeaderboardEntry Entry(int rank, const std::string& name, int score, const std::string& extra,
                           bool own = false) const {
        // An entry is the player's own when it carries the client's public id; the others get an
        // id made from their rank, such as "other-2".
        return LeaderboardEntry{name,  score, 0,
                                extra, rank,  own ? client->publicId : "other-" + std::to_string(rank)};
    }
    // Opens the panel from the menu's Leaderboard button and lets the answer come.
    void Open() {
        engine::Button* open = FindButton(world, "ButtonLeaderboard");
        ASSERT_NE(open, nullptr);
        ASSERT_TRUE(open->interactable);
        open->Click();
        Frames(4);
    }
    std::vector<ItemRank*> Rows() const {
        std::vector<ItemRank*> rows;
        // A destroyed row stays among the children until its frame ends, so rows already marked
        // are left out; otherwise a refilled list would count old and new ones together.
        for (engine::Transform* child : panel->leaderboardParent->children())
            if (!child->gameObject().destroyPending())
                if (auto* row = child->gameObject().GetComponent<ItemRank>()) rows.push_back(row);
        return rows;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (ItemRank* row : Rows()) names.push_back(TextOf(row->textName));
        return names;
    }
    std::vector<ItemRankReward*> RewardRows() const {
        std::vector<ItemRankReward*> rows;
        for (engine::Transform* child : rewards->leaderboardParent->children())
            if (!child->gameObject().destroyPending())
                if (auto* row = child->gameObject().GetComponent<ItemRankReward>()) rows.push_back(row);
        return rows;
    }
    // Reads the object's own flag, which does not depend on whether the panel around it is open.
    bool NoData() const { return panel->panelNoData->activeSelf(); }
    bool Loading() const { return panel->loadingPanel->activeSelf(); }

    ScriptedLeaderboardClient* client = nullptr;
    LeaderboardPanel* panel = nullptr;
    PanelLeaderboardReward* rewards = nullptr;
};

TEST_F(LeaderboardPanelTest, TheWeeklyTabReadsTheBoardOfTheWeeksParityAndKeepsTheWeeksEntries) {
    const leaderboard::BoardSet boards = leaderboard::DefaultBoards();
    struct Case {
        int year, month, day;
        int week;
        // Points into `boards`, which therefore has to outlive the table.
        const std::string* board;
    };
    // Weeks start on Monday and week 1 is the one with 1 January. 30 December 2024 is thus in week
    // 53 and 1 January 2025, two days later, in week 1. Both are odd and read the same board, so
    // only the filter tells their entries apart.
    const Case cases[] = {
        {2025, 2, 3, 6, &boards.weeklyEven.publicKey},
        {2025, 2, 10, 7, &boards.weeklyOdd.publicKey},
        {2024, 12, 30, 53, &boards.weeklyOdd.publicKey},
        {2025, 1, 1, 1, &boards.weeklyOdd.publicKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("week " + std::to_string(c.week));
        SetDate(c.year, c.month, c.day);
        const std::string week = std::to_string(c.week);
        // The filter compares the week as exact text. In week 6 only "6" passes: "06", "6.0", "
        // 6", the empty text and "5" are dropped, though some of them are the same number.
        client->entries = {Entry(2, "Andi", 900, week),         Entry(3, "Lama", 800, "5"),
                           Entry(5, "Budi", 700, week),         Entry(6, "Nol", 600, "0" + week),
                           Entry(7, "Titik", 500, week + ".0"), Entry(8, "Spasi", 400, " " + week),
                           Entry(9, "Citra", 300, week),        Entry(10, "Kosong", 200, "")};
        Open();
        ASSERT_FALSE(client->fetches().empty());
        EXPECT_EQ(client->fetches().back().boardKey, *c.board);
        // Twenty entries are asked for before the filter is applied, so the list may end up
        // shorter than that.
        EXPECT_EQ(client->fetches().back().query.take, 20);
        EXPECT_EQ(Names(), (std::vector<std::string>{"Andi", "Budi", "Citra"}));
        std::vector<std::string> ranks;
        for (ItemRank* row : Rows()) ranks.push_back(TextOf(row->textRank));
        EXPECT_EQ(ranks, (std::vector<std::string>{"2", "5", "9"})) << "the service's ranks, not renumbered";
        EXPECT_FALSE(NoData());
        EXPECT_FALSE(Loading());
        EXPECT_FALSE(panel->isAlltime());
        // The tab on show cannot be pressed again; only the other one can.
        EXPECT_FALSE(panel->buttonWeekly->interactable);
        EXPECT_TRUE(panel->buttonAlltime->interactable);
        // Closed so that the next case's Open shows the panel anew and fetches for the new date.
        panel->gameObject().SetActive(false);
    }
}

TEST_F(LeaderboardPanelTest, TheAllTimeTabShowsEveryEntryAndOnlyTheOtherTabCanBePressed) {
    // SetUp's date lies in week 6, so the weekly tab shows Andi alone. The third entry is the
    // player's own and is stored under a name other than the preference set below.
    client->entries = {Entry(1, "Andi", 900, "6"), Entry(2, "Budi", 800, ""),
                       Entry(3, "Citra", 700, "x", true)};
    engine::PlayerPrefs::SetString(PrefKeys::PlayerName, "Sari");
    Open();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Andi"}));

    panel->buttonAlltime->Click();
    // Checked before any frame is stepped, while the answer is still on its way.
    EXPECT_FALSE(panel->buttonWeekly->interactable) << "no tab while the fetch is outstanding";
    EXPECT_FALSE(panel->buttonAlltime->interactable);
    EXPECT_TRUE(Loading());
    Frames(4);
    EXPECT_EQ(client->fetches().back().boardKey, leaderboard::DefaultBoards().allTime.publicKey);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Andi", "Budi", "Sari"}))
        << "the own row shows the stored name";
    // Rows keep the order of the entries, so the own entry, given last, is the last row.
    ItemRank* own = Rows().back();
    EXPECT_EQ(own->background->color, own->listColor[0]);
    EXPECT_TRUE(panel->buttonWeekly->interactable);
    EXPECT_FALSE(panel->buttonAlltime->interactable);

    // Shown again, the panel opens on the weekly tab.
    panel->gameObject().SetActive(false);
    Open();
    EXPECT_FALSE(panel->isAlltime());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Andi"}));
}

TEST_F(LeaderboardPanelTest, NoEntryOfTheWeekAmongTheFetchedOnesShowsNoData) {
    // The weeks on either side of the current week 6: entries do arrive, but none passes the
    // filter.
    client->entries = {Entry(1, "Andi", 900, "5"), Entry(2, "Budi", 800, "7")};
    Open();
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(NoData());
    EXPECT_FALSE(Loading());
}

TEST_F(LeaderboardPanelTest, TheWeekIsReadAgainWhenTheAnswerComes) {
    // Asked on Sunday of week 6, answered on Monday of week 7: the even board, filtered by 7.
    SetDate(2025, 2, 9);
    client->entries = {Entry(1, "Enam", 900, "6"), Entry(2, "Tujuh", 800, "7")};
    engine::Button* open = FindButton(world, "ButtonLeaderboard");
    ASSERT_NE(open, nullptr);
    // Clicked directly, because Open would step frames and take the answer before the date
    // changes.
    open->Click();
    SetDate(2025, 2, 10);
    Frames(4);
    EXPECT_EQ(client->fetches().back().boardKey, leaderboard::DefaultBoards().weeklyEven.publicKey);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Tujuh"}));
}

TEST_F(LeaderboardPanelTest, AFailedFetchShowsNoDataLogsTheErrorAndFreesTheOtherTab) {
    // Makes the scripted client answer with this error instead of entries.
    client->failure = "Leaderboard: cannot reach the service";
    Open();
    EXPECT_TRUE(NoData());
    EXPECT_FALSE(Loading());
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot reach the service"));
    EXPECT_TRUE(panel->buttonAlltime->interactable);
    // The weekly tab stays the chosen one after a failure, so trying it again needs a change of
    // tab or a reopened panel.
    EXPECT_FALSE(panel->buttonWeekly->interactable);
}

TEST_F(LeaderboardPanelTest, TheCloseButtonClosesThePanel) {
    Open();
    ASSERT_TRUE(panel->gameObject().activeSelf());
    engine::Button* close = nullptr;
    // Searches inside this panel only, as a button of the same name elsewhere would close
    // something else.
    for (engine::Button* b : panel->gameObject().GetComponentsInChildren<engine::Button>(true))
        if (b->gameObject().name == "ButtonClose") close = b;
    ASSERT_NE(close, nullptr);
    close->Click();
    // More frames than an answer needs, in case the panel does not close in the very frame of the
    // click.
    Frames(30);
    EXPECT_FALSE(panel->gameObject().activeSelf());
}

// The weekly winners panel as its feed fills it: last week's board by that week's parity,
// entries of that week's number, one row per rewarded place.
TEST_F(LeaderboardPanelTest, TheWeeklyWinnersAreLastWeeksBestWithTheRewardsOfTheirPlaces) {
    struct Case {
        int year, month, day;
        int previous;
        bool odd;
    };
    // On 1 January 2025 the current week is 1 and the previous one is the old year's last, 53, not
    // 0. Going back seven days would give a different result, as 25 December 2024 lies in week 52.
    const Case cases[] = {
        {2025, 2, 10, 6, false}, {2025, 2, 17, 7, true}, {2025, 1, 1, 53, true}, {2024, 12, 30, 52, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("previous week " + std::to_string(c.previous));
        SetDate(c.year, c.month, c.day);
        EXPECT_EQ(WeeklyWinnersFeed::PreviousWeekOfYear(), c.previous);
    }

    SetDate(2025, 2, 10);  // week 7: the winners of week 6, on the even board
    engine::PlayerPrefs::SetString(PrefKeys::PlayerName, "Sari");
    const leaderboard::BoardSet boards = leaderboard::DefaultBoards();
    // Only the even board has entries, so reading the odd one would show no winners. "Lama" has
    // the best score but belongs to week 4 and is filtered out.
    client->entriesByBoard[boards.weeklyEven.publicKey] = {
        Entry(1, "Lama", 5000, "4"), Entry(2, "Andi", 1500, "6"), Entry(3, "Sari", 900, "6"),
        Entry(4, "Budi", 10, "6")};
    // One inner list for each rewarded place: two rewards for the first, none for the second. The
    // length of the outer list limits the rows, so Budi, third in the week, gets none.
    client->rewards = {{{"Koin", 2}, {"Bintang", 5}}, {}};
    Open();
    engine::Button* winners = FindButton(world, "ButtonWeeklyWinners");
    ASSERT_NE(winners, nullptr);
    log.Clear();
    winners->Click();
    Frames(4);
    EXPECT_EQ(client->fetches().back().boardKey, boards.weeklyEven.publicKey);
    std::vector<ItemRankReward*> rows = RewardRows();
    ASSERT_EQ(rows.size(), 2u) << "one row per rewarded place";
    // Places are counted anew among the week's entries: Andi is 2 at the service but first here.
    // The leaderboard panel keeps the service's ranks instead.
    EXPECT_EQ(TextOf(rows[0]->textRank), "#1");
    EXPECT_EQ(TextOf(rows[0]->textName), "Andi");
    EXPECT_EQ(TextOf(rows[0]->textScore), "1.500");
    // Each reward adds its name, amount and a closing bar, so the text ends in a bar, and a place
    // without rewards keeps the bare "Reward: ".
    EXPECT_EQ(TextOf(rows[0]->textReward), "Reward: Koin: 2x|Bintang: 5x|");
    EXPECT_EQ(rows[0]->GetComponent<engine::Image>()->color, engine::Color(1, 1, 1, 1));
    EXPECT_EQ(TextOf(rows[1]->textRank), "#2");
    EXPECT_EQ(TextOf(rows[1]->textName), "Sari");
    EXPECT_EQ(TextOf(rows[1]->textReward), "Reward: ");
    // The player's row is found by the stored name: this entry was built without the own id, yet
    // it gets the player's colour.
    EXPECT_EQ(rows[1]->GetComponent<engine::Image>()->color, rows[1]->colorPlayer);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "GIVE REWARD"));
    EXPECT_FALSE(rewards->panelNoData->activeSelf());

    // Without a rewards table (the local transport) the best three show with no rewards.
    client->rewards = {};
    rewards->gameObject().SetActive(false);
    winners->Click();
    Frames(4);
    rows = RewardRows();
    // Three rows, not five: opening the panel again replaces the earlier two.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(TextOf(rows[2]->textName), "Budi");
    EXPECT_EQ(TextOf(rows[2]->textReward), "Reward: ");
}

TEST_F(LeaderboardPanelTest, ShowWeeklyWinnersFollowsItsRules) {
    // With no name stored, the player's name reads as empty, which the third winner below relies
    // on.
    engine::PlayerPrefs::DeleteAll();
    auto count = [&] { return RewardRows().size(); };
    using Winner = std::optional<WeeklyWinnerData>;
    // A first winner absent, or none at all: no data, no row.
    rewards->ShowWeeklyWinners({}, {});
    EXPECT_TRUE(rewards->panelNoData->activeSelf());
    // Hidden by hand, so that the next call has to show it again by itself.
    rewards->panelNoData->SetActive(false);
    // An absent first winner counts as no data at all, even though a second one is given.
    rewards->ShowWeeklyWinners({std::nullopt, WeeklyWinnerData{2, "B", 500}}, {{}, {}});
    EXPECT_TRUE(rewards->panelNoData->activeSelf());
    EXPECT_EQ(count(), 0u);
    rewards->panelNoData->SetActive(false);

    // Score 0 is skipped, a negative one shown, rewards taken by index; with no name stored an
    // empty user name is the player's.
    log.Clear();
    rewards->ShowWeeklyWinners(
        {Winner{{1, "A", 0}}, Winner{{2, "B", 500}}, Winner{{3, "", -1500}}, std::nullopt},
        {{{{"X", 1}}}, {{{"Y", 2}}}, {}, {}});
    Frames(1);
    std::vector<ItemRankReward*> rows = RewardRows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(TextOf(rows[0]->textName), "B");
    // B is the first row shown but the second winner in the list, so it gets Y from index 1;
    // skipping A does not shift the rewards.
    EXPECT_EQ(TextOf(rows[0]->textReward), "Reward: Y: 2x|");
    // The place comes from the winner's data, not from the row's position, which is second.
    EXPECT_EQ(TextOf(rows[1]->textRank), "#3");
    EXPECT_EQ(TextOf(rows[1]->textScore), "-1.500");
    EXPECT_EQ(rows[1]->GetComponent<engine::Image>()->color, rows[1]->colorPlayer);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "GIVE REWARD"));
    EXPECT_FALSE(rewards->panelNoData->activeSelf());

    // A second call adds its rows after the first call's.
    rewards->ShowWeeklyWinners({Winner{{1, "C", 7}}}, {{}});
    Frames(1);
    // Two rows from the call before plus one: a direct call does not clear the list, unlike
    // opening the panel again with its button.
    EXPECT_EQ(count(), 3u);
}

}  // namespace
