// The HTTP client against a server on loopback: answers come in a later Poll as success or
// one of the three failures, bodies arrive as UTF-8 whatever charset they were sent in, the
// reply size is capped, only http and https are spoken, and cancelled requests stay silent.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>

#include "engine/EngineTestWorld.hpp"
#include "engine/platform/HttpClient.hpp"
#include "engine/platform/HttpService.hpp"
#include "support/LocalHttpServer.hpp"

namespace {

using engine::CurlHttpClient;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;
using engine::HttpResult;
using testing_support::LocalHttpServer;

// Polls until `done` holds an answer or ten seconds pass.
void PollUntil(engine::HttpClient& client, const std::optional<HttpResponse>& done) {
    // The deadline keeps a lost reply from hanging the run. On expiry `done` stays empty, and the
    // callers' ASSERT_TRUE on it reports the failure.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Each call uses a client of its own, so no request shares state with another. The callback writes
// to a local by reference; if the deadline passes, this relies on the client dropping its
// unanswered callback when destroyed, which CancelledAndAbandonedRequestsAreNeverAnswered checks.
std::optional<HttpResponse> Fetch(HttpRequest request) {
    CurlHttpClient client;
    std::optional<HttpResponse> answer;
    client.Send(std::move(request), [&](const HttpResponse& r) { answer = r; });
    PollUntil(client, answer);
    return answer;
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Routes are registered before Start, so no request can arrive while the table is still
        // being filled.
        auto& s = server.server();
        s.Get("/text", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("1.0.1\nnotes", "text/plain");
        });
        s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("{\"error\": \"unknown board\"}", "application/json");
        });
        s.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content(
                req.get_header_value("X-Test") + "|" + req.get_header_value("Content-Type") + "|" + req.body,
                "text/plain");
        });
        s.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(5000, 'x'), "text/plain");
        });
        // Sends the same 5000 bytes as /big, in five blocks of 1000, but chunked and so without a
        // Content-Length. The size cap can therefore only be applied while the bytes come in, not
        // from a header beforehand.
        s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                std::string block(1000, 'y');
                for (int i = 0; i < 5; ++i) sink.write(block.data(), block.size());
                sink.done();
                return true;
            });
        });
        // The redirect itself is a valid HTTP reply with status 302; only its target uses a
        // forbidden scheme. That is why the matching case expects 302 together with a connection
        // failure.
        s.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        // Holds the reply for up to 20 seconds unless released, longer than the 10 seconds
        // PollUntil waits. An answer seen before that must come from the client's own timeout.
        s.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
            server.WaitForRelease(std::chrono::seconds(20));
            res.set_content("late", "text/plain");
        });
        // The last path segment chooses the reply. A name that matches none of these lines gets an
        // empty body, so a new case needs its line here too.
        s.Get(R"(/charset/(.*))", [](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches[1];
            if (name == "latin1") res.set_content("caf\xe9", "text/plain; charset=ISO-8859-1");
            // Byte 0x80 is the euro sign in windows-1252 but a control character in ISO-8859-1, so
            // the expected e2 82 ac shows that the two are not mixed up. The capital C and the
            // quotes also exercise the parsing of the header.
            if (name == "cp1252") res.set_content("\x80 5", "text/plain; Charset=\"windows-1252\"");
            // Two bytes of little-endian byte-order mark and three two-byte characters make the 8.
            // The length is passed because the text holds zero bytes, and the literal is split so
            // that the digits 1 and 2 are not read as part of the escapes before them.
            if (name == "utf16")
                res.set_content(std::string("\xff\xfe"
                                            "1\0.\0"
                                            "2\0",
                                            8),
                                "text/plain; charset=utf-16");
            // 0xc3 opens a two-byte sequence, but 0x28 is no continuation byte, so the body is not
            // UTF-8 although the header says so.
            if (name == "bad-utf8") res.set_content("\xc3\x28", "text/plain; charset=utf-8");
            if (name == "unknown") res.set_content("abc", "text/plain; charset=x-no-such-set");
        });
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // server that did not start.
        ASSERT_GT(server.Start(), 0);
    }

    LocalHttpServer server;
};

TEST_F(HttpClientTest, AGetSucceedsInALaterPollWithTheBody) {
    CurlHttpClient client;
    std::optional<HttpResponse> answer;
    client.Send(HttpRequest::Get(server.Url("/text")), [&](const HttpResponse& r) { answer = r; });
    // However fast the server, the first Poll after the send never answers.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    client.Poll();
    EXPECT_FALSE(answer);
    // The request still counts as outstanding after the reply has had time to arrive, and drops
    // out only once its callback has been run, as the 0 at the end shows.
    EXPECT_EQ(client.Outstanding(), 1u);
    PollUntil(client, answer);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, HttpResult::Success);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->text, "1.0.1\nnotes");
    EXPECT_TRUE(answer->error.empty());
    EXPECT_EQ(client.Outstanding(), 0u);
}

TEST_F(HttpClientTest, APostCarriesItsBodyAndHeaders) {
    // The echo route joins the X-Test header, the content type and the body with bars, so one
    // comparison covers all three.
    HttpRequest post = HttpRequest::Post(server.Url("/echo"), "{\"a\":1}");
    post.headers = {{"X-Test", "yes"}, {"Content-Type", "application/json"}};
    auto answer = Fetch(post);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, HttpResult::Success);
    EXPECT_EQ(answer->text, "yes|application/json|{\"a\":1}");
}

TEST_F(HttpClientTest, FailuresAreToldApartAsConnectionStatusOrProcessing) {
    struct Case {
        std::string url;
        // Becomes maxReplyBytes. 1 << 20 is 1 MiB, far above any reply here, while 1000 is below
        // the 5000 bytes of the two big routes.
        size_t cap;
        HttpResult result;
        long status;
    };
    // The status tells how far the request got: 0 means no HTTP reply came at all, 200 that the
    // reply came but its body was refused, and 302 that the client stopped at the redirect.
    const Case cases[] = {
        {server.Url("/missing"), 1 << 20, HttpResult::ProtocolError, 404},
        {"http://127.0.0.1:" + std::to_string(testing_support::ClosedLoopbackPort()) + "/", 1 << 20,
         HttpResult::ConnectionError, 0},
        {server.Url("/big"), 1000, HttpResult::DataProcessingError, 200},
        {server.Url("/big-chunked"), 1000, HttpResult::DataProcessingError, 200},
        {server.Url("/charset/bad-utf8"), 1 << 20, HttpResult::DataProcessingError, 200},
        {server.Url("/charset/unknown"), 1 << 20, HttpResult::DataProcessingError, 200},
        // Only http and https, also where a redirect leads.
        {"file:///etc/hostname", 1 << 20, HttpResult::ConnectionError, 0},
        {"ftp://127.0.0.1/x", 1 << 20, HttpResult::ConnectionError, 0},
        {server.Url("/to-file"), 1 << 20, HttpResult::ConnectionError, 302},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        HttpRequest request = HttpRequest::Get(c.url);
        request.maxReplyBytes = c.cap;
        auto answer = Fetch(request);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->result, c.result);
        EXPECT_EQ(answer->status, c.status);
        EXPECT_FALSE(answer->error.empty());
        EXPECT_FALSE(answer->ok());
    }
}

TEST_F(HttpClientTest, AnErrorStatusStillCarriesTheBody) {
    auto answer = Fetch(HttpRequest::Get(server.Url("/missing")));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text, "{\"error\": \"unknown board\"}");
}

TEST_F(HttpClientTest, BodiesArriveAsUtf8FromTheCharsetTheReplyNames) {
    const std::pair<const char*, const char*> cases[] = {
        {"latin1", "caf\xc3\xa9"},
        {"cp1252", "\xe2\x82\xac 5"},
        {"utf16", "1.2"},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        auto answer = Fetch(HttpRequest::Get(server.Url(std::string("/charset/") + name)));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->result, HttpResult::Success);
        EXPECT_EQ(answer->text, expected);
    }
}

TEST(HttpBodyDecodeTest, DecodesByCharsetAndRefusesWhatIsNotText) {
    struct Case {
        const char* contentType;
        std::string body;
        bool ok;
        std::string text;
    };
    // Bodies with zero bytes are given with their length. For example, 00 76 00 31 is "v1" in
    // big-endian order and 76 00 31 00 in little-endian. Among the refused ones, c0 af would be a
    // two-byte spelling of "/", and 00 d8 read little-endian is the unpaired unit D800.
    const Case cases[] = {
        {"text/plain", "plain", true, "plain"},
        {"",
         "\xef\xbb\xbf"
         "1.0",
         true, "1.0"},  // a byte-order mark is dropped
        {"text/plain;charset=UTF-8", "\xe2\x82\xac", true, "\xe2\x82\xac"},
        {"text/plain; charset=iso-8859-1", "\xff", true, "\xc3\xbf"},
        {"text/plain; charset=utf-16be",
         std::string("\0v\0"
                     "1",
                     4),
         true, "v1"},
        {"text/plain; charset=utf-16le",
         std::string("v\0"
                     "1\0",
                     4),
         true, "v1"},
        {"text/plain", "", true, ""},
        {"text/plain", "\xed\xa0\x80", false, ""},  // a UTF-8 encoded surrogate
        {"text/plain", "\xc0\xaf", false, ""},      // an overlong form
        {"text/plain", "abc\xff", false, ""},
        {"text/plain; charset=utf-16le", std::string("\0\xd8", 2), false, ""},  // a lone surrogate
        {"text/plain; charset=klingon", "abc", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentType);
        std::string text;
        std::string error;
        EXPECT_EQ(engine::DecodeHttpBody(c.contentType, c.body, text, error), c.ok);
        // The text is compared only on success; for a refused body the test demands an error
        // message and makes no promise about what `text` holds.
        if (c.ok) {
            EXPECT_EQ(text, c.text);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
}

TEST_F(HttpClientTest, ATotalTimeoutEndsAHangingRequestAsAConnectionFailure) {
    HttpRequest request = HttpRequest::Get(server.Url("/hang"));
    // Half a second is well inside PollUntil's ten, so the answer must come from this limit and
    // not from the helper giving up.
    request.totalTimeoutSeconds = 0.5;
    auto answer = Fetch(request);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->result, HttpResult::ConnectionError);
}

TEST_F(HttpClientTest, CancelledAndAbandonedRequestsAreNeverAnswered) {
    // Declared outside the block so that it outlives the client: a callback fired during the
    // client's destruction would still count here.
    int answers = 0;
    {
        CurlHttpClient client;
        auto id = client.Send(HttpRequest::Get(server.Url("/text")), [&](const HttpResponse&) { ++answers; });
        client.Send(HttpRequest::Get(server.Url("/hang")), [&](const HttpResponse&) { ++answers; });
        // The first Poll after a send never answers, so /text is still pending when it is
        // cancelled, however quick the server was.
        client.Poll();
        client.Cancel(id);
        client.Cancel(id);     // a second cancel is ignored
        client.Cancel(12345);  // and so is an unknown id
        // At least 100 ms of polling gives the reply to /text time to arrive and be delivered if
        // the cancel had not worked.
        for (int i = 0; i < 50; ++i) {
            client.Poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_EQ(client.Outstanding(), 1u);
    }  // the hanging request goes with the client
    EXPECT_EQ(answers, 0);
}

TEST_F(HttpClientTest, ACallbackMaySendTheNextRequest) {
    CurlHttpClient client;
    std::optional<HttpResponse> second;
    // The inner Send runs from within the client's Poll, so Poll must cope with a request being
    // added while it delivers answers. The inner callback refers to the test's own locals, which
    // stay valid after the outer callback is gone.
    client.Send(HttpRequest::Get(server.Url("/text")), [&](const HttpResponse&) {
        client.Send(HttpRequest::Get(server.Url("/text")), [&](const HttpResponse& r) { second = r; });
    });
    PollUntil(client, second);
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->ok());
}

class HttpServiceTest : public engine_testing::EngineTestWorld {};

TEST_F(HttpServiceTest, TheWorldPollsItsClientAndCancelsItsRequestsWhenItGoes) {
    LocalHttpServer server;
    server.server().Get("/text", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("ok", "text/plain");
    });
    server.server().Get("/hang", [&](const httplib::Request&, httplib::Response& res) {
        server.WaitForRelease(std::chrono::seconds(20));
        res.set_content("late", "text/plain");
    });
    ASSERT_GT(server.Start(), 0);
    std::optional<HttpResponse> answer;
    // Nothing in this test calls Poll on the client, so an answer can only come from the world's
    // Step doing so.
    engine::HttpService::Require(world).client().Send(HttpRequest::Get(server.Url("/text")),
                                                      [&](const HttpResponse& r) { answer = r; });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!answer && std::chrono::steady_clock::now() < deadline) world.Step();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->text, "ok");

    bool late = false;
    {
        engine::WorldConfig config;
        // Only the data directory is carried over from the fixture's world; the rest of the
        // configuration keeps its defaults.
        config.dataDirectory = world.config().dataDirectory;
        engine::World other(config);
        // `other` is not named here, so this relies on the world just built having become the
        // current one.
        engine::HttpService::Current().Send(HttpRequest::Get(server.Url("/hang")),
                                            [&](const HttpResponse&) { late = true; });
        // Runs a few frames with the request open, then the block destroys the world. `late` lives
        // outside the block, so a callback fired during that teardown would be noticed.
        other.RunFrames(3);
    }
    EXPECT_FALSE(late);
}

}  // namespace
