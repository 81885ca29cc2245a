// The shop on the http transport against the real service on loopback (SQLite), started by
// the test: a correct order uploads the new money total under the stored name, and a
// submitted feedback is delivered and listed by the service's admin command.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/platform/Application.hpp"
#include "engine/platform/HttpService.hpp"
#include "engine/ui/InputField.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/CoreTestFiles.hpp"
#include "game/core/GameManager.hpp"
#include "game/customers/NpcCustomer.hpp"
#include "game/customers/QueueManager.hpp"
#include "game/online/PanelFeedback.hpp"
#include "leaderboard/OnlineConfig.hpp"
#include "leaderboard/TempDir.hpp"
#include "leaderboard/server/ServiceProcess.hpp"

namespace {

using leaderboard::server::testing::RunBinary;
using leaderboard::server::testing::ServiceProcess;

class OnlineGameTest : public game_testing::ShopTestWorld {
protected:
    // The callback is handed over while the base is being constructed, before this class's own
    // members exist, so it may use only its dir argument. The saved 5000 is the starting money
    // that the upload test adds to.
    OnlineGameTest()
        : ShopTestWorld([](const std::filesystem::path& dir) {
              game_testing::WritePrefs(dir, {{"PlayerName", "Ana Gabus"}, {"GameSettings", "{}"}});
              game_testing::WriteBytes(dir / "save.json", game_testing::SaveText(5000));
          }) {}

    void SetUp() override {
        // The service is started with this key on its command line, and the tests later list
        // online.boards.main, so the two must be the same board.
        const auto keys = leaderboard::DefaultBoards();
        // The process has to run first, because the endpoint is built from the port it reports.
        service = std::make_unique<ServiceProcess>(
            serviceDir.Path(), std::vector<std::string>{"--db", Db(), "--board", keys.main.publicKey});
        // Port 0 means the service did not come up. The fatal failure skips the test body, but
        // TearDown still runs.
        ASSERT_NE(service->Port(), 0) << service->Output();
        online.transport = leaderboard::OnlineConfig::TransportKind::Http;
        online.endpoint = "http://127.0.0.1:" + std::to_string(service->Port());
        // Installed before BuildShop, so the scene's first frames already run against the service.
        LeaderboardService::Install(world, leaderboard::MakeClient(online, dataDir.Path()), online.boards);
        ShopSceneOptions options;
        options.feedbackUrl = online.endpoint + "/v1/feedback";
        BuildShop(options);
        Frames(3);
    }
    void TearDown() override {
        // The game's clients go first, with their kept-alive connections, so that the service
        // stops at once instead of waiting them out.
        LeaderboardService::Install(world, leaderboard::MakeLocalClient(dataDir.Path()), online.boards);
        engine::HttpService::Install(world, std::make_unique<engine::CurlHttpClient>());
        if (service) {
            // The exit code is checked too, so a service that fails while shutting down fails the
            // test even when its body passed.
            EXPECT_EQ(service->Stop(), 0) << service->Output();
        }
    }
    // The service and the admin command both take this path, which is how the command sees what
    // the running service stored.
    std::string Db() const { return (serviceDir.Path() / "service.db").string(); }
    // Puts the global options ahead of the subcommand: {"feedback"} runs as --db, the path, admin,
    // feedback.
    std::string Admin(std::vector<std::string> args) {
        args.insert(args.begin(), {"--db", Db(), "admin"});
        return RunBinary(args, serviceDir.Path()).out;
    }
    // Steps frames until `done` or ten seconds.
    template <class Pred>
    void FramesUntil(Pred done) {
        // Running out of time is not reported here, so callers must check afterwards that the
        // awaited thing happened.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            // The pause gives the service real time to answer instead of using up the frames in a
            // busy loop.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // Declared before the process, so it is destroyed after it and the database's directory
    // outlives its user.
    leaderboard::testing::TempDir serviceDir;
    std::unique_ptr<ServiceProcess> service;
    leaderboard::OnlineConfig online;
};

TEST_F(OnlineGameTest, ACorrectOrderUploadsTheMoneyUnderTheStoredName) {
    GameManager& game = *GameManager::Instance;
    engine::GameObject& go = world.CreateObject("NpcCustomer");
    NpcCustomer& npc = go.AddComponent<NpcCustomer>();
    // With the saved 5000 this makes 5000 + 1003 = 6003, the score looked for below.
    npc.npcPayment = 1003;
    // The slot may be null, in which case the customer simply gets no target.
    if (engine::Transform* slot = game.queueManager->GetQueuePosition(npc))
        npc.SetMoveTarget(slot->position());
    game.CustomerServed(npc, true);
    // The log line marks the upload as finished; listing earlier could read the database before
    // the entry is there.
    FramesUntil([&] { return log.Contains(engine::LogLevel::Info, "Success upload data"); });
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Success upload data")) << LogText();
    const std::string listed = Admin({"list", "--board", online.boards.main.publicKey});
    EXPECT_NE(listed.find("\"name\":\"Ana Gabus\""), std::string::npos) << listed;
    EXPECT_NE(listed.find("\"score\":6003"), std::string::npos) << listed;
}

TEST_F(OnlineGameTest, ASubmittedFeedbackIsListedByTheServicesAdminCommand) {
    // Fixes the reported network state, so the outcome does not depend on the machine running the
    // test.
    world.application().reachability = [] { return engine::NetworkReachability::ViaLocalAreaNetwork; };
    auto* form = world.FindObjectOfType<PanelFeedback>(true);
    ASSERT_NE(form, nullptr);
    // The quotes here and the backslash in the feedback have to survive JSON escaping on the way
    // to the service and out again.
    form->inputName->SetText("Ana \"Bos\"");
    form->inputFeedback->SetText("Tambah rasa \\ durian");
    form->SubmitFeedback();
    FramesUntil([&] { return log.Contains(engine::LogLevel::Info, "Feedback: delivered"); });
    EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Feedback: delivered")) << LogText();
    const std::string listed = Admin({"feedback"});
    // In the raw string the two backslashes are two characters, the JSON escape of the single one
    // that was typed.
    EXPECT_NE(listed.find(R"("feedback":"Tambah rasa \\ durian")"), std::string::npos) << listed;
    EXPECT_NE(listed.find(R"("name":"Ana \"Bos\"")"), std::string::npos) << listed;
}

}  // namespace
