// The in-world leaderboard board of the shop scene and its rank rows: what each answer of
// the client puts on the board, the own row, the row colours and the board's toasts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/core/Prefab.hpp"
#include "engine/platform/Application.hpp"
#include "engine/render/Camera.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Text.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/CoreManager.hpp"
#include "game/core/PrefKeys.hpp"
#include "game/online/ItemRank.hpp"
#include "game/online/LeaderboardManager.hpp"
#include "game/online/LeaderboardService.hpp"
#include "game/online/PapanLeaderboard.hpp"
#include "game/online/ScriptedLeaderboardClient.hpp"
#include "game/ui/PanelNotification.hpp"
#include "game/ui/PanelTestKit.hpp"

namespace {

using game_testing::kTick;
using game_testing::ScriptedLeaderboardClient;
using game_testing::TicksFor;
using leaderboard::LeaderboardEntry;

// Reads through the rows' weak handles; a missing label or image shows as a marker that
// fails the comparisons instead of a crash.
std::string TextOf(const engine::Ref<engine::Text>& label) {
    const engine::Text* text = label.get();
    return text ? text->text() : "<no label>";
}
engine::Color ColourOf(const engine::Ref<engine::Image>& image) {
    const engine::Image* shown = image.get();
    return shown ? shown->color : engine::Color(-1, -1, -1, -1);
}
bool Active(const engine::Ref<engine::GameObject>& object) {
    const engine::GameObject* go = object.get();
    return go && go->activeSelf();
}

// The scene's board, fed by a client whose answers the test sets.
class PapanLeaderboardTest : public game_testing::ShopTestWorld {
protected:
    void SetUp() override {
        auto scripted = std::make_unique<ScriptedLeaderboardClient>();
        client = scripted.get();
        LeaderboardService::Install(world, std::move(scripted), leaderboard::DefaultBoards());
        BuildShop();
        Frames(6);  // the start-up sequence refreshes the board; its empty answer has come
        board = PapanLeaderboard::Instance.get();
        ASSERT_NE(board, nullptr);
        ASSERT_EQ(client->fetches().size(), 1u) << "the start-up sequence fetches the board once";
        ASSERT_TRUE(CoreManager::Instance);
        toast = CoreManager::Instance->panelNotification.get();
        loading = board->loadingPanel.get();
        noData = board->panelNoData.get();
        parent = board->leaderboardParent.get();
        ASSERT_NE(toast, nullptr);
        ASSERT_NE(loading, nullptr);
        ASSERT_NE(noData, nullptr);
        ASSERT_NE(parent, nullptr);
    }

    LeaderboardEntry Entry(int rank, const std::string& name, int score, bool own = false) const {
        return LeaderboardEntry{name, score, 0,
                                "",   rank,  own ? client->publicId : "other-" + std::to_string(rank)};
    }
    // Refreshes and lets the answer come.
    void Refresh() {
        board->RefreshLeaderboard();
        Frames(4);
    }
    // The rows on the board, in child order (those being destroyed left out).
    std::vector<ItemRank*> Rows() const {
        std::vector<ItemRank*> rows;
        for (engine::Transform* child : parent->children()) {
            if (child->gameObject().destroyPending()) continue;
            if (auto* row = child->gameObject().GetComponent<ItemRank>()) rows.push_back(row);
        }
        return rows;
    }
    static std::string Name(const ItemRank& row) { return TextOf(row.textName); }
    static std::string RankText(const ItemRank& row) { return TextOf(row.textRank); }
    static std::string Score(const ItemRank& row) { return TextOf(row.textScore); }

    ScriptedLeaderboardClient* client = nullptr;
    PapanLeaderboard* board = nullptr;
    PanelNotification* toast = nullptr;
    engine::GameObject* loading = nullptr;
    engine::GameObject* noData = nullptr;
    engine::Transform* parent = nullptr;
};

TEST_F(PapanLeaderboardTest, AnEmptyAnswerShowsTheNoDataPanel) {
    client->entries = {Entry(1, "Andi", 100), Entry(2, "Budi", 50)};
    Refresh();
    ASSERT_EQ(Rows().size(), 2u);
    ASSERT_FALSE(noData->activeSelf());

    client->entries = {};
    board->gameObject().SetActive(false);
    board->RefreshLeaderboard();
    EXPECT_TRUE(board->gameObject().activeSelf()) << "a hidden board shows itself when refreshed";
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_FALSE(noData->activeSelf());
    Frames(1);
    EXPECT_TRUE(loading->activeSelf()) << "the answer comes in a later frame";
    Frames(3);
    EXPECT_TRUE(noData->activeSelf());
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(toast->showing()) << "an empty board is no error";
}

TEST_F(PapanLeaderboardTest, RowsFollowTheAnswerOrderWithTheServicesRanks) {
    // Ranks that are not the row positions, in an order the game must not sort.
    for (int i = 0; i < 20; ++i)
        client->entries.push_back(Entry(100 - 3 * i, "Pemain " + std::to_string(i), 1000 * (20 - i)));
    Refresh();

    const auto& ask = client->fetches().back();
    EXPECT_EQ(ask.boardKey, leaderboard::DefaultBoards().main.publicKey);
    EXPECT_EQ(ask.query.skip, 0);
    // The scene asks for the ten rows its board has room for.
    EXPECT_EQ(ask.query.take, board->countDataShowed);
    EXPECT_EQ(board->countDataShowed, 10);
    EXPECT_EQ(ask.query.userName, std::nullopt);
    EXPECT_EQ(ask.query.period, leaderboard::TimePeriod::AllTime);

    std::vector<ItemRank*> rows = Rows();
    ASSERT_EQ(rows.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        EXPECT_EQ(Name(*rows[i]), "Pemain " + std::to_string(i));
        EXPECT_EQ(RankText(*rows[i]), std::to_string(100 - 3 * i));
        EXPECT_EQ(Score(*rows[i]), "Rp" + std::to_string(20 - i) + ".000");
    }
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_FALSE(noData->activeSelf());

    // The next refresh replaces the rows.
    client->entries = {Entry(1, "Sari", 0), Entry(2, "Andi", 0)};
    Refresh();
    rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Name(*rows[0]), "Sari");
    EXPECT_EQ(Score(*rows[0]), "Rp0");
    EXPECT_EQ(parent->childCount(), 2);
}

TEST_F(PapanLeaderboardTest, TheOwnEntryShowsTheStoredNameAndTheOwnColour) {
    engine::PlayerPrefs::SetString(PrefKeys::PlayerName, "Sari");
    client->entries = {Entry(1, "uploaded earlier", 900, /*own=*/true), Entry(2, "Andi", 800)};
    Refresh();
    std::vector<ItemRank*> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_GE(rows[0]->listColor.size(), 4u);
    EXPECT_EQ(Name(*rows[0]), "Sari");
    EXPECT_EQ(ColourOf(rows[0]->background), rows[0]->listColor[0]) << "the own colour wins over rank 1's";
    EXPECT_EQ(Name(*rows[1]), "Andi");
    EXPECT_EQ(ColourOf(rows[1]->background), rows[1]->listColor[2]);

    engine::PlayerPrefs::DeleteAll();
    Refresh();
    rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Name(*rows[0]), "") << "with no name stored the own row's name is empty";
}

TEST_F(PapanLeaderboardTest, AFailedFetchShowsNoDataAndAToast) {
    client->entries = {Entry(1, "Andi", 100)};
    Refresh();
    ASSERT_EQ(Rows().size(), 1u);

    client->failure = "Leaderboard: connection refused";
    log.Clear();
    board->RefreshLeaderboard();
    Frames(4, kTick);
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(noData->activeSelf());
    EXPECT_FALSE(loading->activeSelf());
    EXPECT_TRUE(toast->showing());
    EXPECT_EQ(TextOf(toast->textMessage), "Gagal Mengambil Data Leaderboard.");
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "connection refused"))
        << "the error text is not logged";
    EXPECT_FALSE(log.Contains(engine::LogLevel::Info, "connection refused"));

    // Shown for 1 second: 1.5 s with its pop-in and shrink, counted from the answer
    // (two frames after the request).
    Frames(TicksFor(1.5) - 4, kTick);
    EXPECT_TRUE(toast->showing());
    Frames(3, kTick);
    EXPECT_FALSE(toast->showing());
}

TEST_F(PapanLeaderboardTest, TheRefreshControlQueuesItsToastAndFetchesAtOnce) {
    toast->ShowNotif("Pesanan Salah", 1);
    const size_t asked = client->fetches().size();
    board->ButtonRefreshRank();
    EXPECT_EQ(client->fetches().size(), asked + 1) << "the fetch starts at once";
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_EQ(TextOf(toast->textMessage), "Pesanan Salah");
    EXPECT_EQ(toast->waiting(), 1u);

    Frames(TicksFor(1.5) + 1, kTick);
    EXPECT_EQ(TextOf(toast->textMessage), "Memuat Ulang Papan Leaderboard...");
    Frames(TicksFor(1.5) - 3, kTick);
    EXPECT_TRUE(toast->showing()) << "held for 1 second";
    Frames(3, kTick);
    EXPECT_FALSE(toast->showing());

    // With nothing else showing it pops in at once.
    board->ButtonRefreshRank();
    EXPECT_TRUE(toast->showing());
    EXPECT_EQ(TextOf(toast->textMessage), "Memuat Ulang Papan Leaderboard...");
}

// The board lies beyond the interaction ray: its refresh button takes a pointer press through
// the world canvas, seen from where the player stands.
TEST_F(PapanLeaderboardTest, ThePointerReachesTheBoardsRefreshButtonFromBehindTheCounter) {
    ASSERT_TRUE(scene.menu);
    scene.menu->SetActive(false);  // in play: no menu over the shop
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    engine::Button* refresh = nullptr;
    for (engine::Button* b : board->gameObject().GetComponentsInChildren<engine::Button>(true))
        if (b->gameObject().name == "ButtonRefresh") refresh = b;
    ASSERT_NE(refresh, nullptr);
    // Aim the eye at the button's centre: 0.8 units below the board's centre on the wall.
    const engine::Vector3 eye = camera->transform().position();
    const engine::Vector3 target{3.9f, 1.75f - 0.8f, -0.5f};
    const engine::Vector3 d = target - eye;
    const float yaw = std::atan2(d.x, d.z) * 180 / 3.14159265f;
    const float pitch = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 180 / 3.14159265f;
    camera->transform().setRotation(engine::Quaternion::Euler(pitch, yaw, 0));
    engine::EventSystem& events = engine::EventSystem::Of(world);
    const engine::RenderSize screen = events.screenSize();
    const engine::Vector2 centre{screen.width * 0.5f, screen.height * 0.5f};
    EXPECT_EQ(events.Raycast(centre), &refresh->gameObject());
    // Aside of the button the look area behind the world takes the press.
    engine::GameObject* aside = events.Raycast({centre.x - screen.width * 0.3f, centre.y});
    ASSERT_NE(aside, nullptr);
    EXPECT_EQ(aside->name, "TouchLookArea");

    const size_t asked = client->fetches().size();
    events.PointerDown(-1, centre);
    events.PointerUp(-1, centre);
    EXPECT_EQ(client->fetches().size(), asked + 1) << "the click refreshes the board";
    EXPECT_EQ(TextOf(toast->textMessage), "Memuat Ulang Papan Leaderboard...");
}

// One row made from the scene's row template, filled the way the board and the leaderboard
// panel fill it.
TEST_F(PapanLeaderboardTest, ARowShowsRankNameScoreAndItsColour) {
    ItemRank* row = engine::Instantiate(board->itemRankPrefab);
    ASSERT_NE(row, nullptr);
    engine::Image* background = row->background.get();
    ASSERT_NE(background, nullptr);
    ASSERT_GE(row->listColor.size(), 4u);
    const engine::Color templateColour = background->color;
    const std::vector<engine::Color> colours = row->listColor;
    for (const engine::Color& c : colours)
        ASSERT_NE(c, templateColour) << "the template's colours must differ";

    struct Case {
        int rank;
        std::string name;
        int score;
        bool own;
        std::optional<std::string> stored;
        std::string shownName, shownRank, shownScore;
        std::optional<size_t> colour;  // index into listColor; none: the template's colour
    };
    const Case cases[] = {
        {1, "Andi", 0, false, "Sari", "Andi", "1", "Rp0", 1},
        {2, "Budi", 1500, false, "Sari", "Budi", "2", "Rp1.500", 2},
        {3, "Citra", 1500000, false, "Sari", "Citra", "3", "Rp1.500.000", 3},
        {4, "Dewi", 999, false, "Sari", "Dewi", "4", "Rp999", std::nullopt},
        {21, "Eka", 10, false, "Sari", "Eka", "21", "Rp10", std::nullopt},
        {0, "Fajar", 10, false, "Sari", "Fajar", "0", "Rp10", std::nullopt},
        {-1, "Gita", 10, false, "Sari", "Gita", "-1", "Rp10", std::nullopt},
        {1, "uploaded earlier", 10, true, "Sari", "Sari", "1", "Rp10", 0},
        {2, "uploaded earlier", 10, true, "Sari", "Sari", "2", "Rp10", 0},
        {3, "uploaded earlier", 10, true, "   ", "   ", "3", "Rp10", 0},
        {57, "uploaded earlier", 10, true, "Sari", "Sari", "57", "Rp10", 0},
        {1, "uploaded earlier", 10, true, std::nullopt, "", "1", "Rp10", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("rank " + std::to_string(c.rank) + (c.own ? " own" : ""));
        if (c.stored)
            engine::PlayerPrefs::SetString(PrefKeys::PlayerName, *c.stored);
        else
            engine::PlayerPrefs::DeleteAll();
        background->color = templateColour;
        row->Set(c.rank, c.name, c.score, c.own);
        EXPECT_EQ(Name(*row), c.shownName);
        EXPECT_EQ(RankText(*row), c.shownRank);
        EXPECT_EQ(Score(*row), c.shownScore);
        EXPECT_EQ(background->color, c.colour ? colours[*c.colour] : templateColour);
    }

    // Without a background the row's colours are never touched.
    row->background = nullptr;
    row->Set(1, "Andi", 5, true);
    EXPECT_EQ(RankText(*row), "1");
    EXPECT_EQ(Score(*row), "Rp5");
}

// The own row as the real local client marks it: uploaded from this installation.
class PapanLeaderboardLocalTest : public game_testing::ShopTestWorld {};

TEST_F(PapanLeaderboardLocalTest, TheOwnUploadShowsAsTheOwnRow) {
    BuildShop();
    Frames(6);
    PapanLeaderboard* board = PapanLeaderboard::Instance.get();
    LeaderboardManager* uploads = LeaderboardManager::Instance.get();
    ASSERT_NE(board, nullptr);
    ASSERT_NE(uploads, nullptr);
    EXPECT_TRUE(Active(board->panelNoData)) << "the new installation's board starts empty";

    engine::PlayerPrefs::SetString(PrefKeys::PlayerName, "Budi");
    uploads->SendScore(1500);
    Frames(3);
    engine::PlayerPrefs::SetString(PrefKeys::PlayerName, "Andi");  // renamed since the upload
    board->RefreshLeaderboard();
    Frames(4);

    engine::Transform* parent = board->leaderboardParent.get();
    ASSERT_NE(parent, nullptr);
    ASSERT_EQ(parent->childCount(), 1);
    ItemRank* row = parent->GetChild(0)->gameObject().GetComponent<ItemRank>();
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->listColor.empty());
    EXPECT_EQ(TextOf(row->textName), "Andi");
    EXPECT_EQ(TextOf(row->textRank), "1");
    EXPECT_EQ(TextOf(row->textScore), "Rp1.500");
    EXPECT_EQ(ColourOf(row->background), row->listColor[0]);
    EXPECT_FALSE(Active(board->panelNoData));
}

}  // namespace
