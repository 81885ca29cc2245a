// Web links: only http and https links reach the opener, as one argument and through no
// shell; the system opener is started without the frame waiting for it.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/EngineTestWorld.hpp"
#include "engine/platform/Application.hpp"
#include "support/ScopedEnv.hpp"

namespace {

using engine::Application;
using engine::LogLevel;

class OpenUrlTest : public engine_testing::EngineTestWorld {
protected:
    // Replaces the opener with one that records and reports success, so OpenURL's result depends
    // on the link check alone. Tests of the real opener leave this call out.
    void Record() {
        world.application().urlOpener = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
    }
    std::vector<std::string> opened;
};

TEST_F(OpenUrlTest, OnlyHttpAndHttpsLinksWithAHostReachTheOpener) {
    Record();
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.org/esgabus", true},
        {"http://127.0.0.1:8080/privacy?lang=id#top", true},
        {"HTTPS://Example.org", true},
        {"https://example.org/?q=$(touch${IFS}x);rm", true},  // harmless: no shell ever sees it
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org", false},
        {"mailto:a@example.org", false},
        {"https:", false},
        {"https://", false},
        {"https:///path", false},
        {"", false},
        {"--help", false},
        {" https://example.org", false},
        {"https://example.org/a b", false},
        {"https://example.org/\n--new-window", false},
        {"httpsx://example.org", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Both records are emptied for each case, so a link or warning from an earlier one cannot
        // satisfy the checks.
        opened.clear();
        log.Clear();
        EXPECT_EQ(Application::OpenURL(c.url), c.opens);
        if (c.opens) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0], c.url) << "the link is passed on unchanged";
        } else {
            EXPECT_TRUE(opened.empty());
            EXPECT_TRUE(log.Contains(LogLevel::Warning, "refused to open")) << LogText();
        }
    }
}

TEST_F(OpenUrlTest, TheSystemOpenerGetsTheLinkAsItsOneArgumentWithoutAShell) {
    // A stand-in xdg-open first on PATH writes what it was given.
    const std::filesystem::path bin = dataDir.Path() / "bin";
    const std::filesystem::path out = dataDir.Path() / "args.txt";
    std::filesystem::create_directories(bin);
    {
        std::ofstream script(bin / "xdg-open");
        // Writes the argument count and the first argument to a temporary name, then renames it.
        // The wait below looks only for existence, so the file must not appear half written.
        script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << ".tmp'\nmv '"
               << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
    testing_support::ScopedEnv path("PATH", bin.string() + ":/usr/bin:/bin");
    // In a shell ${IFS} expands to whitespace, so this link passes the check for spaces yet would
    // create the pwned files if a shell ever read it.
    const std::string url = "https://example.org/?q=$(touch${IFS}pwned)&a=1;touch${IFS}pwned2";

    ASSERT_TRUE(Application::OpenURL(url)) << LogText();
    std::string text;
    // OpenURL does not wait for the opener, so the test does, for about 5 seconds at most (500
    // times 10 ms). If the file never appears, the comparison below fails on empty text.
    for (int i = 0; i < 500 && !std::filesystem::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream read;
    read << in.rdbuf();
    EXPECT_EQ(read.str(), "1\n" + url + "\n");
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_FALSE(std::filesystem::exists(dataDir.Path() / "pwned"));
}

TEST_F(OpenUrlTest, AMissingSystemOpenerIsLoggedAndReportedAsNotOpened) {
    // The whole PATH is one directory that does not exist, so an installed xdg-open cannot be
    // found either. The failed start must still be known by the time OpenURL returns.
    testing_support::ScopedEnv path("PATH", (dataDir.Path() / "nothing-here").string());
    EXPECT_FALSE(Application::OpenURL("https://example.org"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "cannot start xdg-open")) << LogText();
}

}  // namespace
