// The online parts of the shop as a player sees them in the real window (1280x720, OpenGL under
// a private Xvfb display): the update panel that a version check against a version file on
// loopback opens over the menu, the leaderboard panel's two tabs, the feedback form and its
// thank-you dialog, and the board on the shop's wall with its rows. Each frame is kept as a
// PNG, and every label that matters must be drawn in it: where its letters stand the pixels
// are not flat and some carry the label's own colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "LabelInk.hpp"
#include "ShopGlWorld.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/Application.hpp"
#include "engine/platform/Culture.hpp"
#include "engine/platform/HttpService.hpp"
#include "engine/platform/Window.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/core/CoreTestFiles.hpp"
#include "game/online/ItemRank.hpp"
#include "game/online/LeaderboardPanel.hpp"
#include "game/online/LeaderboardService.hpp"
#include "game/online/PapanLeaderboard.hpp"
#include "game/online/ScriptedLeaderboardClient.hpp"
#include "game/scene/ShopScene.hpp"
#include "game/ui/FrontDoorKit.hpp"
#include "support/LocalHttpServer.hpp"
#include "support/TempDirectory.hpp"

namespace {

constexpr double kFrame = 1.0 / 60.0;

class OnlineShots : public e2e::ShopGlWorldTest {
protected:
    void SetUp() override {
        // A returning player: a save and a stored name, so the menu opens without the name panel.
        game_testing::WritePrefs(dir.Path(), {{"PlayerName", "Sari"}, {"GameSettings", "{}"}});
        game_testing::WriteBytes(dir.Path() / "save.json", game_testing::SaveText(12500));
        versionFile.server().Get("/version.txt", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("9.1.0\r\n- Papan peringkat mingguan\r\n- Kirim saran dari menu\r\n",
                            "text/plain");
        });
        ASSERT_GT(versionFile.Start(), 0);

        ASSERT_NO_FATAL_FAILURE(OpenShopWorld());
        auto scripted = std::make_unique<game_testing::ScriptedLeaderboardClient>();
        client = scripted.get();
        const leaderboard::BoardSet boards = leaderboard::DefaultBoards();
        const std::string week = std::to_string(engine::Culture::WeekOfYear(engine::Culture::TodayLocal()));
        const char* names[] = {"Budi Santoso", "Sari",  "Citra", "Dewi Lestari",
                               "Eko",          "Fajar", "Gita",  "Hadi"};
        std::vector<leaderboard::LeaderboardEntry> rows;
        for (int i = 0; i < 8; ++i)
            rows.push_back({names[i], 250000 - 27500 * i, 0, week, i + 1,
                            i == 1 ? client->publicId : "other-" + std::to_string(i)});
        client->entriesByBoard[boards.main.publicKey] = rows;
        client->entriesByBoard[boards.weeklyEven.publicKey] = rows;
        client->entriesByBoard[boards.weeklyOdd.publicKey] = rows;
        auto allTime = rows;
        for (auto& entry : allTime) entry.score *= 4;
        client->entriesByBoard[boards.allTime.publicKey] = allTime;
        LeaderboardService::Install(*world, std::move(scripted), boards);

        world->application().version = "0.1.0";
        ShopSceneOptions options;
        options.versionUrl = versionFile.Url("/version.txt");
        options.versionLink = "https://example.org/esgabus/unduh";
        world->LoadScene([options](engine::World& w) { ShopScene::Build(w, options); });
        // The version check answers from the loopback server, then the panels pop in.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        auto* http = world->GetService<engine::HttpService>();
        Frames(2);
        while (http && http->client().Outstanding() > 0 && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Frames(60);
    }

    void Frames(int count) { world->RunFrames(count, kFrame); }
    engine::GameObject& Named(const char* name) {
        engine::GameObject* go = game_testing::FindNamed(*world, name);
        EXPECT_NE(go, nullptr) << name;
        return *go;
    }
    engine::GameObject& In(const char* under, const char* name) {
        engine::GameObject* found = game_testing::FindUnder(Named(under).transform(), name);
        EXPECT_NE(found, nullptr) << under << "/" << name;
        return *found;
    }
    void Click(engine::GameObject& go) {
        game_testing::Click(*world, go, kFrame);
        Frames(40);
    }

    engine::PixelBuffer Shot(const std::string& name) { return e2e::KeepFrame(*render, name); }

    // Corners of a label on a world canvas, projected the way the renderer draws: the main
    // camera's vertical field of view and the window's aspect.
    bool WorldCorners(const engine::GameObject& go, std::array<engine::Vector2, 4>& out) {
        std::array<engine::Vector2, 4> onCanvas;
        if (!engine::Canvas::GetRootCorners(go, {kWidth, kHeight}, onCanvas)) return false;
        const engine::Canvas* canvas = engine::Canvas::RootCanvasOf(go);
        const engine::Camera* camera = engine::Camera::main();
        if (!canvas || !camera) return false;
        const engine::Transform& eye = camera->transform();
        const float tanHalf = std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180.0f);
        const float aspect = static_cast<float>(kWidth) / kHeight;
        for (size_t i = 0; i < 4; ++i) {
            const engine::Vector3 p = canvas->transform().TransformPoint(
                {onCanvas[i].x * canvas->worldScale, onCanvas[i].y * canvas->worldScale, 0});
            const engine::Vector3 d = p - eye.position();
            const float z = engine::Vector3::Dot(d, eye.forward());
            if (z <= 0) return false;
            const float x = engine::Vector3::Dot(d, eye.right()) / (z * tanHalf * aspect);
            const float y = engine::Vector3::Dot(d, eye.up()) / (z * tanHalf);
            out[i] = {(x + 1) * 0.5f * kWidth, (y + 1) * 0.5f * kHeight};
        }
        return true;
    }

    // The label `go` is drawn: where its letters stand, between 2 % and 70 % of the pixels are
    // near its text colour and the rest differ from them (letters on a background), and its
    // letters are at least `minHeight` pixels tall.
    void ExpectDrawn(const engine::PixelBuffer& frame, engine::GameObject& go, float minHeight = 14) {
        SCOPED_TRACE(go.name);
        const engine::Text* text = go.GetComponent<engine::Text>();
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(go.activeInHierarchy());
        std::array<engine::Vector2, 4> c;
        if (!engine::Canvas::GetScreenCorners(go, {kWidth, kHeight}, c)) {
            ASSERT_TRUE(WorldCorners(go, c));
        }
        const e2e::LetterBox letters = e2e::LettersOf(go, c);
        EXPECT_GE(letters.top - letters.bottom, minHeight) << "letters too small to read at 1280x720";
        e2e::ExpectInked(frame, *text, letters);
    }
    void ExpectRowsDrawn(const engine::PixelBuffer& frame, engine::Transform& parent, size_t rows,
                         float minHeight) {
        size_t seen = 0;
        for (engine::Transform* child : parent.children()) {
            auto* row = child->gameObject().GetComponent<ItemRank>();
            if (!row || child->gameObject().destroyPending() || seen == rows) continue;
            ++seen;
            for (const auto* label : {&row->textRank, &row->textName, &row->textScore})
                ExpectDrawn(frame, label->get()->gameObject(), minHeight);
        }
        EXPECT_EQ(seen, rows);
    }

    testing_support::LocalHttpServer versionFile;
    game_testing::ScriptedLeaderboardClient* client = nullptr;
};

TEST_F(OnlineShots, TheUpdatePanelTheLeaderboardTabsTheFeedbackDialogAndTheBoardShowTheirLabels) {
    // A newer version on the server: the update panel stands over the menu.
    ASSERT_TRUE(Named("PanelUpdate").activeInHierarchy()) << "the version check opened no panel";
    engine::PixelBuffer update = Shot("update-panel");
    for (const char* label : {"Title", "Question", "Notes"}) ExpectDrawn(update, In("PanelUpdate", label));
    ExpectDrawn(update, In("ButtonUpdate", "Label"));
    Click(In("PanelUpdate", "ButtonClose"));
    ASSERT_FALSE(Named("PanelUpdate").activeInHierarchy());

    // The leaderboard panel opens on the weekly tab.
    Click(Named("ButtonLeaderboard"));
    engine::GameObject& panel = Named("LeaderboardPanel");
    ASSERT_TRUE(panel.activeInHierarchy());
    engine::PixelBuffer weekly = Shot("leaderboard-weekly");
    ExpectDrawn(weekly, In("LeaderboardPanel", "Title"));
    ExpectDrawn(weekly, In("ButtonWeekly", "Label"));
    ExpectDrawn(weekly, In("ButtonAlltime", "Label"));
    ExpectDrawn(weekly, In("ButtonWeeklyWinners", "Label"));
    engine::Transform& list = *world->FindObjectOfType<LeaderboardPanel>(true)->leaderboardParent.get();
    ExpectRowsDrawn(weekly, list, 6, 14);  // the rows the list's window shows

    Click(In("LeaderboardPanel", "ButtonAlltime"));
    engine::PixelBuffer allTime = Shot("leaderboard-alltime");
    ExpectDrawn(allTime, In("ButtonWeekly", "Label"));
    ExpectRowsDrawn(allTime, list, 6, 14);
    Click(In("LeaderboardPanel", "ButtonClose"));
    ASSERT_FALSE(panel.activeInHierarchy());

    // The feedback form, filled in, and the dialog that thanks the player.
    world->application().reachability = [] { return engine::NetworkReachability::ViaLocalAreaNetwork; };
    Click(Named("ButtonFeedback"));
    ASSERT_TRUE(Named("PanelFeedback").activeInHierarchy());
    Click(In("PanelFeedback", "InputFeedbackName"));
    game_testing::Type(*world, "Sari", kFrame);
    Click(In("PanelFeedback", "InputFeedback"));
    game_testing::Type(*world, "Tambah rasa durian", kFrame);
    Frames(2);
    engine::PixelBuffer form = Shot("feedback-form");
    for (const char* label : {"Title", "Description"}) ExpectDrawn(form, In("PanelFeedback", label));
    ExpectDrawn(form, In("InputFeedbackName", "Text"));
    ExpectDrawn(form, In("InputFeedback", "Text"));
    ExpectDrawn(form, In("ButtonKirim", "Label"));
    Click(In("PanelFeedback", "ButtonKirim"));
    ASSERT_TRUE(Named("PanelConfirmation").activeInHierarchy());
    engine::PixelBuffer thanks = Shot("feedback-dialog");
    for (const char* label : {"Title", "Description"}) ExpectDrawn(thanks, In("PanelConfirmation", label));
    EXPECT_EQ(In("PanelConfirmation", "Title").GetComponent<engine::Text>()->text(), "Saran Terkirim");
    Click(In("PanelConfirmation", "ButtonConfirm"));
    Click(In("PanelFeedback", "ButtonClose"));

    // Play, and look at the board on the wall from behind the counter.
    Click(Named("ButtonPlay"));
    Frames(60);
    PapanLeaderboard* board = PapanLeaderboard::Instance.get();
    ASSERT_NE(board, nullptr);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const engine::Vector3 d = board->transform().position() - camera->transform().position();
    const float yaw = std::atan2(d.x, d.z) * 180 / 3.14159265f;
    const float pitch = std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)) * 180 / 3.14159265f;
    camera->transform().setRotation(engine::Quaternion::Euler(pitch, yaw, 0));
    Frames(2);
    engine::PixelBuffer wall = Shot("board");
    ExpectRowsDrawn(wall, *board->leaderboardParent.get(), 8, 10);
}

}  // namespace
