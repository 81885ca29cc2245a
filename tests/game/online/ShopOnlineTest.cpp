// The shop's online panels as the player meets them: a newer version announced over the menu
// at start, its update link, and the feedback form behind the menu's Feedback button.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Application.hpp"
#include "engine/platform/HttpService.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/Text.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/CoreManager.hpp"
#include "game/core/CoreTestFiles.hpp"
#include "game/online/PanelFeedback.hpp"
#include "game/ui/FrontDoorKit.hpp"
#include "game/ui/PanelConfirmation.hpp"
#include "game/ui/PanelTestKit.hpp"
#include "support/LocalHttpServer.hpp"

namespace {

using game_testing::FindNamed;
using game_testing::TicksFor;

// Each test calls BuildShop itself, so options and application hooks can be set before the scene
// exists.
class ShopOnlineTest : public game_testing::ShopTestWorld {
protected:
    // A returning player (a save and a name), so that the name panel stays closed.
    ShopOnlineTest()
        : ShopTestWorld([](const std::filesystem::path& dir) {
              game_testing::WritePrefs(dir, {{"PlayerName", "Ani"}, {"GameSettings", "{}"}});
              game_testing::WriteBytes(dir / "save.json", game_testing::SaveText(5000));
          }) {
        // Takes the place of opening a browser: the address is only recorded, and true is returned
        // as if it had opened.
        world.application().urlOpener = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
    }
    void Tick(int frames = 1) { Frames(frames, game_testing::kTick); }
    // Ticks until the world's HTTP requests have ended, then lets the panels settle.
    void SettleRequests() {
        // The limit is real time, because the answer comes over a real connection that simulated
        // frames do not wait for. When it runs out the wait just ends, and the test's own
        // expectations report what is missing.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Before any request has been made the count of outstanding ones is zero, which would end
        // the loop below at once; these frames give the scene time to make one.
        Tick(2);
        auto* http = world.GetService<engine::HttpService>();
        while (http && http->client().Outstanding() > 0 && std::chrono::steady_clock::now() < deadline) {
            Tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Tick(TicksFor(0.5));
    }
    void Click(const char* name) {
        engine::GameObject* go = FindNamed(world, name);
        // A failed ASSERT leaves only this helper, not the test that called it, so the test goes
        // on to its next line.
        ASSERT_NE(go, nullptr) << name;
        game_testing::Click(world, *go);
        Tick(TicksFor(0.5));
    }
    // A missing object counts as closed. Only the object's own active flag is read, so an inactive
    // parent goes unnoticed.
    bool Open(const char* name) {
        engine::GameObject* go = FindNamed(world, name);
        return go && go->activeSelf();
    }
    std::string TextOf(const char* name) {
        engine::GameObject* go = FindNamed(world, name);
        // The question mark stands for a missing object or text component, which keeps that case
        // apart from a text that is really empty.
        return go && go->GetComponent<engine::Text>() ? go->GetComponent<engine::Text>()->text() : "?";
    }

    std::vector<std::string> opened;
};

TEST_F(ShopOnlineTest, ANewerVersionIsAnnouncedOverTheMenuAndItsLinkOpens) {
    testing_support::LocalHttpServer server;
    server.server().Get("/version.txt", [](const httplib::Request&, httplib::Response& res) {
        // The first line is the version and the rest are the notes: "9.0.0" comes back as v9.0.0
        // in the question, and the other two lines appear in Notes with their line break kept.
        res.set_content("9.0.0\nResep baru\nPelanggan lebih sabar", "text/plain; charset=utf-8");
    });
    ASSERT_GT(server.Start(), 0);
    ShopSceneOptions options;
    options.versionUrl = server.Url("/version.txt");
    options.versionLink = "https://example.org/esgabus/unduh";
    BuildShop(options);
    SettleRequests();
    ASSERT_TRUE(Open("PanelUpdate"));
    EXPECT_TRUE(Open("PanelMainMenu"));
    EXPECT_EQ(TextOf("Question"), "Perbarui ke versi <color=#00CC00>v9.0.0</color>?");
    EXPECT_EQ(TextOf("Notes"), "Resep baru\nPelanggan lebih sabar");
    Click("ButtonUpdate");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.org/esgabus/unduh");
}

TEST_F(ShopOnlineTest, WithoutAVersionAddressTheShopMakesNoRequest) {
    BuildShop();
    Tick(TicksFor(1));
    EXPECT_FALSE(Open("PanelUpdate"));
    // The service itself is absent, which is stronger than a service with no requests outstanding.
    EXPECT_EQ(world.GetService<engine::HttpService>(), nullptr);
}

TEST_F(ShopOnlineTest, TheMenusFeedbackButtonOpensTheFormWhichAcknowledgesOnTheDialog) {
    world.application().reachability = [] { return engine::NetworkReachability::ViaLocalAreaNetwork; };
    BuildShop();
    Tick(TicksFor(0.5));
    ASSERT_TRUE(Open("PanelMainMenu"));
    Click("ButtonFeedback");
    ASSERT_TRUE(Open("PanelFeedback"));

    // The click puts the focus on the field; Type is given only the world, so the text goes
    // wherever the focus is.
    Click("InputFeedbackName");
    game_testing::Type(world, "Ana");
    Click("InputFeedback");
    game_testing::Type(world, "Tambah \"topping\"");
    auto* form = world.FindObjectOfType<PanelFeedback>(true);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->inputFeedback->text(), "Tambah \"topping\"");
    Click("ButtonKirim");
    EXPECT_TRUE(Open("PanelConfirmation"));
    EXPECT_EQ(CoreManager::Instance->panelConfirmation->textTitle->text(), "Saran Terkirim");
    // The comparison is exact, so the key order and the lack of spaces count too, and the typed
    // quotes must arrive escaped.
    EXPECT_EQ(form->lastJson(), R"({"name":"Ana","feedback":"Tambah \"topping\""})");
    EXPECT_EQ(form->inputName->text(), "");
    EXPECT_EQ(form->inputFeedback->text(), "");
}

}  // namespace
