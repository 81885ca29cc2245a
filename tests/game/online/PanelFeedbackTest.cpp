// The feedback form as a player meets it: which dialog a submit shows with the network
// reachable or not, what is cleared, the escaped JSON record, and its delivery to the
// configured service address.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "engine/platform/Application.hpp"
#include "engine/platform/HttpService.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/InputField.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/core/CoreManager.hpp"
#include "game/online/FeedbackManager.hpp"
#include "game/online/PanelFeedback.hpp"
#include "game/ui/PanelConfirmation.hpp"
#include "support/LocalHttpServer.hpp"

namespace {

using engine::NetworkReachability;

// Builds a small world holding just a feedback form and the confirmation dialog it reports
// through, then submits texts and checks what comes out. Each test sets the reachability, calls
// Submit and reads the result from the dialog, the two fields, the form's record or the log. The
// first two tests look at the dialog and the JSON, the others at the request behind them. Delivery
// ends in a later frame than the submit, so those tests keep running frames until a log line tells
// the outcome.
class PanelFeedbackTest : public game_testing::ShopTestWorld {
protected:
    PanelFeedbackTest() {
        world.Build([&] {
            engine::GameObject& managers = world.CreateObject("CoreManager");
            core = &managers.AddComponent<CoreManager>();
            engine::GameObject& dialogRoot = world.CreateObject("PanelConfirmation");
            dialogRoot.AddComponent<engine::RectTransform>().Stretch();
            dialog = &dialogRoot.AddComponent<PanelConfirmation>();
            dialog->parentPanel = dialogRoot.AddComponent<engine::Image>();
            engine::GameObject& content = world.CreateObject("Content", &dialogRoot.transform());
            content.AddComponent<engine::RectTransform>();
            dialog->contentPanel = content;
            dialog->textTitle =
                world.CreateObject("Title", &content.transform()).AddComponent<engine::Text>();
            dialog->textDescription =
                world.CreateObject("Desc", &content.transform()).AddComponent<engine::Text>();
            // The dialog starts hidden, so finding it active later shows that a submit opened it.
            dialogRoot.SetActive(false);
            core->panelConfirmation = *dialog;

            engine::GameObject& form = world.CreateObject("PanelFeedback");
            form.AddComponent<engine::RectTransform>();
            form.AddComponent<FeedbackManager>();
            feedback = &form.AddComponent<PanelFeedback>();
            nameField = &MakeField("InputName", form);
            feedbackField = &MakeField("InputFeedback", form);
            feedback->inputName = *nameField;
            feedback->inputFeedback = *feedbackField;
        });
        Frames(1);
    }

    // The returned reference points at a component owned by the world's object, which lets the
    // constructor keep its address for the whole test.
    engine::InputField& MakeField(const char* name, engine::GameObject& parent) {
        engine::GameObject& go = world.CreateObject(name, &parent.transform());
        go.AddComponent<engine::RectTransform>();
        auto& field = go.AddComponent<engine::InputField>();
        field.textComponent = world.CreateObject("Text", &go.transform()).AddComponent<engine::Text>();
        return field;
    }

    void Reachability(NetworkReachability value) {
        // Captured by copy, because the callback is called long after this function has returned;
        // a reference to the parameter would dangle.
        world.application().reachability = [value] { return value; };
    }

    // Both fields are written every time, empty texts included, so nothing left from an earlier
    // submit can leak into this one.
    void Submit(const std::string& name, const std::string& suggestion) {
        nameField->SetText(name);
        feedbackField->SetText(suggestion);
        feedback->SubmitFeedback();
    }

    // Reads the label whether or not the dialog is visible; a test that cares about visibility has
    // to check activeSelf as well.
    std::string Title() const { return dialog->textTitle->text(); }
    std::string Description() const { return dialog->textDescription->text(); }

    // Borrowed pointers: the world owns the components, and the constructor fills them all before
    // a test body runs.
    CoreManager* core = nullptr;
    PanelConfirmation* dialog = nullptr;
    PanelFeedback* feedback = nullptr;
    engine::InputField* nameField = nullptr;
    engine::InputField* feedbackField = nullptr;
};

TEST_F(PanelFeedbackTest, ASubmitIsAcknowledgedByTheInputCheckAndTheReachability) {
    struct Case {
        const char* name;
        const char* suggestion;
        NetworkReachability reach;
        const char* title;
        const char* desc;
        // True whenever both texts are non-empty, even offline: the form is emptied although the
        // dialog reports an error. A rejected submit leaves the typed texts in place.
        bool cleared;
    };
    const char* sent = "Terima kasih yaa buat sarannya, Nanti akan kami update lagi gamenya";
    const char* empty = "Masukan nama dan saran, jangan kosong ya.";
    // The empty check comes before the reachability check: an empty name with "Enak" while
    // NotReachable gives "Data Kosong!", not "Terjadi Kesalahan". One empty text is enough to
    // reject.
    const Case cases[] = {
        {"Ana", "Tambah rasa durian", NetworkReachability::ViaLocalAreaNetwork, "Saran Terkirim", sent, true},
        {"Ana", "Tambah rasa durian", NetworkReachability::ViaCarrierDataNetwork, "Saran Terkirim", sent,
         true},
        {"Ana", "Tambah rasa durian", NetworkReachability::NotReachable, "Terjadi Kesalahan",
         "Harap Aktifkan Data Internet", true},
        {"   ", "Enak", NetworkReachability::ViaLocalAreaNetwork, "Saran Terkirim", sent,
         true},  // not trimmed
        {"Ana", "", NetworkReachability::ViaLocalAreaNetwork, "Data Kosong!", empty, false},
        {"", "Enak", NetworkReachability::NotReachable, "Data Kosong!", empty, false},
        {"", "", NetworkReachability::ViaLocalAreaNetwork, "Data Kosong!", empty, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "|" + c.suggestion + "|" + c.title);
        Reachability(c.reach);
        dialog->onConfirmation = [] { return true; };  // a leftover action that a result must drop
        Submit(c.name, c.suggestion);
        EXPECT_TRUE(dialog->gameObject().activeSelf());
        EXPECT_EQ(Title(), c.title);
        EXPECT_EQ(Description(), c.desc);
        EXPECT_FALSE(dialog->onConfirmation);
        EXPECT_EQ(nameField->text(), c.cleared ? "" : c.name);
        EXPECT_EQ(feedbackField->text(), c.cleared ? "" : c.suggestion);
        // The record keeps the latest texts, also of a rejected submit.
        EXPECT_EQ(feedback->dataFeedback.name, c.name);
        EXPECT_EQ(feedback->dataFeedback.feedback, c.suggestion);
        dialog->ButtonConfirm();  // closes it, running nothing
        // The dialog gets 30 frames to disappear. All cases share it, so it must be hidden again
        // before the next one, or that case's activeSelf check would pass without its submit
        // opening anything.
        Frames(30);
        EXPECT_FALSE(dialog->gameObject().activeSelf());
    }
}

TEST_F(PanelFeedbackTest, TheRecordIsCompactJsonWithNameFirstAndEverythingEscaped) {
    struct Case {
        DataFeedback record;
        const char* json;
    };
    const Case cases[] = {
        {{"Ana", "Enak"}, R"({"name":"Ana","feedback":"Enak"})"},
        {{"A\"na", "baris 1\nbaris 2"}, R"({"name":"A\"na","feedback":"baris 1\nbaris 2"})"},
        {{"back\\slash", "tab\there\r"}, R"({"name":"back\\slash","feedback":"tab\there\r"})"},
        {{"B\xc3\xa9", "\x01"}, "{\"name\":\"B\xc3\xa9\",\"feedback\":\"\\u0001\"}"},
        {{"bad\xff", "x"}, "{\"name\":\"bad\xef\xbf\xbd\",\"feedback\":\"x\"}"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.record.ToJson(), c.json);

    Reachability(NetworkReachability::ViaLocalAreaNetwork);
    Submit("Si \"Bos\"", "Es \"gabus\" mantap");
    // The JSON is still readable after the submit has emptied both fields, and it is built
    // although this test sets no feedbackUrl.
    EXPECT_EQ(feedback->lastJson(), R"({"name":"Si \"Bos\"","feedback":"Es \"gabus\" mantap"})");
}

TEST_F(PanelFeedbackTest, AConfiguredServiceReceivesTheJsonWhateverTheReachabilitySays) {
    testing_support::LocalHttpServer server;
    // Guards the two strings below, which the request handler writes on a server thread and the
    // test reads on its own.
    std::mutex mutex;
    std::string received;
    std::string type;
    server.server().Post("/v1/feedback", [&](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        received = req.body;
        type = req.get_header_value("Content-Type");
        // Answers 202 instead of 200, so the test also shows that this status counts as delivered.
        res.status = 202;
        res.set_content("{}", "application/json");
    });
    // Stops here on failure; without a running server the loop below would merely use up its ten
    // seconds.
    ASSERT_GT(server.Start(), 0);
    feedback->feedbackUrl = server.Url("/v1/feedback");
    Reachability(NetworkReachability::NotReachable);
    Submit("Ana", "Kurang \"manis\"");
    // The dialog follows the reported reachability, not the delivery: it shows the error although
    // the same submit reaches the server.
    EXPECT_EQ(Title(), "Terjadi Kesalahan");
    // Ten seconds is only the upper limit, as the loop ends once the log line appears. Frames let
    // the game take in the answer, and the short sleep gives the network real time to work.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!log.Contains(engine::LogLevel::Info, "Feedback: delivered") &&
           std::chrono::steady_clock::now() < deadline) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Feedback: delivered")) << LogText();
    // Taken only after the wait: held during the loop, it would block the handler, and the
    // delivery could never finish.
    std::lock_guard lock(mutex);
    EXPECT_EQ(received, R"({"name":"Ana","feedback":"Kurang \"manis\""})");
    EXPECT_EQ(type, "application/json");
}

TEST_F(PanelFeedbackTest, AFailedDeliveryIsOnlyLogged) {
    feedback->feedbackUrl =
        "http://127.0.0.1:" + std::to_string(testing_support::ClosedLoopbackPort()) + "/v1/feedback";
    Reachability(NetworkReachability::ViaLocalAreaNetwork);
    Submit("Ana", "Enak");
    // Checked before any frame has run, so the thanks appear without waiting for the request's
    // outcome.
    EXPECT_EQ(Title(), "Saran Terkirim");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!log.Contains(engine::LogLevel::Warning, "Feedback: not delivered") &&
           std::chrono::steady_clock::now() < deadline) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Feedback: not delivered")) << LogText();
    // Same title after the failure has been logged: the player is not told about it.
    EXPECT_EQ(Title(), "Saran Terkirim");
}

TEST_F(PanelFeedbackTest, NoServiceMeansNoRequest) {
    Reachability(NetworkReachability::ViaLocalAreaNetwork);
    Submit("Ana", "Enak");
    // Relies on the HTTP service being absent from the world until a request needs it, so a null
    // result means the submit started none.
    EXPECT_EQ(world.GetService<engine::HttpService>(), nullptr);
}

}  // namespace
