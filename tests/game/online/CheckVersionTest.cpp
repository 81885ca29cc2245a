// The version check against a version file served on loopback: which replies open the update
// panel, what the question and the notes then say, where the notes hang, and which replies
// end the check with the error line or without a trace.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>

#include "engine/platform/Application.hpp"
#include "engine/platform/HttpService.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/Text.hpp"
#include "game/ShopTestWorld.hpp"
#include "game/online/CheckVersion.hpp"
#include "game/online/VersionReply.hpp"
#include "game/ui/AutoSizePrefferedText.hpp"
#include "game/ui/PanelTestKit.hpp"
#include "support/LocalHttpServer.hpp"

namespace {

using engine::LogLevel;
using testing_support::LocalHttpServer;

// Serves version files over loopback HTTP, runs the check as a scene component against them and
// reads the outcome from the panel, the two texts and the log. The order is fixed: a server that
// listens, MakeCheck to set the application's version and wire the scene, then RunCheck to step
// frames until the request has ended. The two tables give each reply its own server through
// CheckReply, while the single cases use the fixture's server through Serve. The last test calls
// the version parser directly, without scene or network.
constexpr const char* kPrefix = "Gagal memproses versi: ";

class CheckVersionTest : public game_testing::ShopTestWorld {
protected:
    // Serves `body` with `status` at /version.txt and starts a check of it with the
    // application's version `appVersion`.
    void Serve(int status, std::string body) {
        // The handler captures both values by copy because it runs when the request arrives, after
        // Serve has returned. Only the route and the server are set up here; MakeCheck and
        // RunCheck must follow.
        server.server().Get("/version.txt", [status, body](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "text/plain");
        });
        ASSERT_GT(server.Start(), 0);
    }

    // Wires a complete check but steps no frame, so a test may still change the texts before
    // RunCheck, as the 375-unit test does with the font size.
    void MakeCheck(const std::string& appVersion, const std::string& url, bool withPanel = true) {
        world.application().version = appVersion;
        panel = game_testing::MakePanel(world, "PanelUpdate");
        world.Build([&] {
            engine::GameObject& go = world.CreateObject("CheckVersion");
            check = &go.AddComponent<CheckVersion>();
            engine::GameObject& question = world.CreateObject("Question");
            question.AddComponent<engine::RectTransform>().sizeDelta = {900, 80};
            description = &question.AddComponent<engine::Text>();
            engine::GameObject& notesBox = world.CreateObject("Notes");
            notesRect = &notesBox.AddComponent<engine::RectTransform>();
            notesRect->sizeDelta = {900, 100};
            notesRect->pivot = {0.25f, 0.25f};  // neither of the two the check sets
            notes = &notesBox.AddComponent<engine::Text>();
            notes->fontSize = 30;
            fitter = &notesBox.AddComponent<AutoSizePrefferedText>();
            fitter->PrefferedText = *notes;
            fitter->autoSizedRectTf = *notesRect;
            fitter->chooseAutoSized = AutoSizePrefferedText::AutoSizedRect::height;
            // Leaving the reference unset is what the missing-panel test needs; the panel object
            // itself is created either way.
            if (withPanel) check->panelUpdate = *panel.panel;
            check->textDescriptionUpdate = *description;
            // The check gets the fitter, not the notes text; text and rectangle are reached
            // through the fitter's two references.
            check->textDetailUpdate = *fitter;
            check->updateDescription = "Ada versi baru";
            check->linkgame = "https://example.org/unduh";
            check->jsonURL = url;
        });
    }

    // Steps frames until the check's request has ended and a few frames more.
    void RunCheck() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // These frames let the component send its request. Without them nothing would be
        // outstanding yet and the loop below would end at once.
        Frames(2);
        // Looked up only after those frames, and possibly null: a check without an address never
        // brings the service into the world.
        auto* http = world.GetService<engine::HttpService>();
        while (http && http->client().Outstanding() > 0 && std::chrono::steady_clock::now() < deadline) {
            Frames(1);
            // The request takes real time while frames are stepped as fast as the loop runs, so a
            // short sleep gives the server a chance to answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Frames(30);
    }

    // A check of `appVersion` against a server of its own that answers `body`.
    void CheckReply(const std::string& appVersion, const std::string& body) {
        // The server lives only until this function returns, so the whole check has to run in
        // here.
        LocalHttpServer one;
        one.server().Get("/v", [body](const httplib::Request&, httplib::Response& res) {
            res.set_content(body, "text/plain");
        });
        // An ASSERT in a helper leaves the helper only; the calling test goes on with its next
        // line.
        ASSERT_GT(one.Start(), 0);
        // Cleared for each case, so that the tables can expect an exact number of error lines.
        log.Clear();
        MakeCheck(appVersion, one.Url("/v"));
        RunCheck();
    }

    bool PanelOpen() const { return panel.active(); }

    LocalHttpServer server;
    game_testing::TestPanel panel;
    // Not owned: the world holds these objects. Each MakeCheck points the fields at new ones, so
    // after a table case they show that case's check.
    CheckVersion* check = nullptr;
    engine::Text* description = nullptr;
    engine::Text* notes = nullptr;
    engine::RectTransform* notesRect = nullptr;
    AutoSizePrefferedText* fitter = nullptr;
};

TEST_F(CheckVersionTest, RepliesOfAServedVersionFile) {
    struct Case {
        const char* name;
        const char* appVersion;
        std::string body;
        bool opens;
        const char* latest;  // as the question shows it
        std::string notes;
    };
    // The first line that is not blank is the version, trimmed; the rest are the notes, which lose
    // their outer line ends but keep inner ones. " 2.0 \nA\n\nB\n" gives version "2.0" and notes
    // "A\n\nB". The question shows the version as it was written, so "1. +1" is not turned into
    // "1.1".
    const Case cases[] = {
        {"newer build", "1.0", "1.0.1\nPerbaikan kecil", true, "1.0.1", "Perbaikan kecil"},
        {"a missing part is lower than 0", "1.2", "1.2.0", true, "1.2.0", ""},
        {"older", "1.2.0", "1.2", false, "", ""},
        {"equal", "1.0", "1.0\nnotes", false, "", ""},
        {"leading blank lines", "1.0", "\n\n   \n1.1\nBaru", true, "1.1", "Baru"},
        {"CRLF line ends", "1.0", "1.1\r\nSatu\r\nDua\r\n", true, "1.1", "Satu\r\nDua"},
        {"inner empty lines stay", "1.0", " 2.0 \nA\n\nB\n", true, "2.0", "A\n\nB"},
        {"blanks and a plus inside parts", "1.0", "1. +1", true, "1. +1", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CheckReply(c.appVersion, c.body);
        EXPECT_EQ(PanelOpen(), c.opens);
        EXPECT_EQ(log.Count(LogLevel::Error), 0) << LogText();
        if (c.opens) {
            EXPECT_EQ(description->text(),
                      std::string("Ada versi baru <color=#00CC00>v") + c.latest + "</color>?");
            EXPECT_EQ(notes->text(), c.notes);
            // The rectangle was made 100 units high, so a match means it was fitted after the
            // notes were written.
            EXPECT_FLOAT_EQ(notesRect->sizeDelta.y, notes->preferredHeight());
            // Notes below 375 units are centred; the fixture started from a pivot of 0.25.
            EXPECT_EQ(notesRect->pivot, engine::Vector2(0.5f, 0.5f));
        } else {
            // Both texts start empty, so this shows that the check stopped before writing either.
            EXPECT_EQ(description->text(), "");
            EXPECT_EQ(notes->text(), "");
        }
    }
}

TEST_F(CheckVersionTest, AnUnreadableVersionWritesTheErrorLineAndShowsNothing) {
    struct Case {
        const char* appVersion;
        std::string body;
        std::string message;
    };
    // The number of parts is tested before their content: "" fails on the count, while "1..2" has
    // three parts and fails on the empty one. 2147483648 is one more than a signed 32-bit integer
    // holds. The last row shows that the application's own version is parsed by the same rules.
    const Case cases[] = {
        {"1.0", "v1.1", "version \"v1.1\" has a part that is not a whole number: \"v1\""},
        {"1.0", "2", "version \"2\" must have two to four parts separated by \".\""},
        {"1.0", "", "version \"\" must have two to four parts separated by \".\""},
        {"1.0", "  \r\n \n", "version \"\" must have two to four parts separated by \".\""},
        {"1.0", "1.2.3.4.5", "version \"1.2.3.4.5\" must have two to four parts separated by \".\""},
        {"1.0", "1..2", "version \"1..2\" has an empty part"},
        {"1.0", "1.-1", "version \"1.-1\" has a part below 0: \"-1\""},
        {"1.0", "1.2147483648", "version \"1.2147483648\" has a part too large for 32 bits: \"2147483648\""},
        {"beta", "1.1", "version \"beta\" must have two to four parts separated by \".\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        CheckReply(c.appVersion, c.body);
        EXPECT_FALSE(PanelOpen());
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << LogText();
        EXPECT_TRUE(log.Has(LogLevel::Error, kPrefix + c.message)) << LogText();
    }
}

TEST_F(CheckVersionTest, AFailedRequestEndsTheCheckWithoutATrace) {
    // The body would count as newer than 1.0, so a closed panel shows that the error status alone
    // ends the check.
    Serve(404, "1.9");
    MakeCheck("1.0", server.Url("/version.txt"));
    RunCheck();
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << LogText();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << LogText();

    log.Clear();
    // Nothing listens on this port, so here the connection itself fails, where the first half got
    // an answer with an error status.
    MakeCheck("1.0", "http://127.0.0.1:" + std::to_string(testing_support::ClosedLoopbackPort()) + "/v.txt");
    RunCheck();
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << LogText();
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << LogText();
}

TEST_F(CheckVersionTest, NoAddressMeansNoRequestAtAll) {
    log.Clear();
    MakeCheck("1.0", "");
    // Plain frames instead of RunCheck, since there is no request to wait for.
    Frames(5);
    EXPECT_EQ(world.GetService<engine::HttpService>(), nullptr);
    EXPECT_FALSE(PanelOpen());
    EXPECT_EQ(log.Entries().size(), 0u) << LogText();
}

TEST_F(CheckVersionTest, TallNotesHangFromTheTopOfTheirRectangle) {
    std::string many = "2.0";
    for (int i = 0; i < 30; ++i) many += "\nBaris catatan " + std::to_string(i);
    Serve(200, many);
    MakeCheck("1.0", server.Url("/version.txt"));
    RunCheck();
    ASSERT_TRUE(PanelOpen());
    // Confirms the precondition: the pivot moves to the top only from 375 units on.
    ASSERT_GE(notes->preferredHeight(), 375);
    EXPECT_EQ(notesRect->pivot, engine::Vector2(0.5f, 1));
}

TEST_F(CheckVersionTest, NotesExactly375UnitsTallAlsoHangFromTheTop) {
    Serve(200, "2.0\nSatu baris");
    MakeCheck("1.0", server.Url("/version.txt"));
    // A font size at which the one line of notes measures exactly 375 units.
    notes->setText("Satu baris");
    notes->fontSize = 100;
    // Height grows roughly in proportion to the font size: if size 100 measured 120 units, the
    // first guess would be 100 * 375 / 120 = 312.5.
    float size = 100 * 375 / notes->preferredHeight();
    for (int step = 0; step < 200; ++step) {
        notes->fontSize = size;
        const float h = notes->preferredHeight();
        if (h == 375) break;
        // Rounding can leave the guess slightly off, so the search moves to the neighbouring
        // float, up or down, for at most 200 steps.
        size = h < 375 ? std::nextafter(size, 1e9f) : std::nextafter(size, 0.0f);
    }
    // Measured heights may jump over 375, and then the boundary cannot be tested with this font.
    if (notes->preferredHeight() != 375) GTEST_SKIP() << "no font size measures exactly 375 units";
    // Emptied again, so that the text measured below must come from the reply.
    notes->setText("");
    RunCheck();
    ASSERT_TRUE(PanelOpen());
    ASSERT_EQ(notes->preferredHeight(), 375);
    EXPECT_EQ(notesRect->pivot, engine::Vector2(0.5f, 1));
}

TEST_F(CheckVersionTest, AMissingPanelIsCaughtAsTheErrorLine) {
    Serve(200, "1.1\nBaru");
    MakeCheck("1.0", server.Url("/version.txt"), /*withPanel=*/false);
    RunCheck();
    EXPECT_TRUE(log.Has(LogLevel::Error, std::string(kPrefix) + "panelUpdate is not set in the scene"))
        << LogText();
    // The question is still empty, so the missing panel is noticed before any text is written.
    EXPECT_EQ(description->text(), "");
}

TEST_F(CheckVersionTest, TheUpdateLinkOpensUnchanged) {
    std::vector<std::string> opened;
    // Replaces the platform's opener with a recorder, so no browser starts and the address can be
    // compared.
    world.application().urlOpener = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    MakeCheck("1.0", "");
    check->UpdateGame();
    check->linkgame = "javascript:alert(1)";  // refused by the platform, never opened
    check->UpdateGame();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.org/unduh");
}

TEST(NumericVersionTest, ComparesPartByPartWithMissingPartsLowest) {
    auto v = [](const char* text) {
        std::string error;
        auto parsed = NumericVersion::Parse(text, error);
        EXPECT_TRUE(parsed) << text << ": " << error;
        // A failed parse is reported above and then replaced by an empty version, so no empty
        // optional is read.
        return parsed.value_or(NumericVersion{});
    };
    EXPECT_LT(v("1.0"), v("1.0.1"));
    EXPECT_LT(v("1.2"), v("1.2.0"));
    EXPECT_LT(v("1.2.0"), v("1.2.0.0"));
    // Parts compare as numbers, 9 < 10; as text "1.10" would come first.
    EXPECT_LT(v("1.9"), v("1.10"));
    EXPECT_LT(v("1.2.3.4"), v("1.3"));
    EXPECT_EQ(v(" 1 . 02 "), v("1.2"));
    // A sign is allowed as long as the value is not below 0, and -0 is 0.
    EXPECT_EQ(v("+1.-0"), v("1.0"));
    EXPECT_EQ(v("2147483647.0").parts[0], 2147483647);
}

}  // namespace
