/*
 * Pins down how ResolveDataDirectory picks the data directory: an explicit path first, then an
 * absolute XDG_DATA_HOME, then HOME. The tests steer it through its argument and through
 * environment guards that put the old values back. The fixture points HOME into a temporary
 * directory, so the fallback never lands in the real home.
 */
#include "engine/platform/DataPaths.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>

#include "support/TempDirectory.hpp"
#include "engine/core/Log.hpp"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::ResolveDataDirectory;
namespace fs = std::filesystem;

// Sets or clears one environment variable for the life of the guard.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        // The value is copied before the change because a later setenv may invalidate getenv's
        // pointer. An empty saved_ means the variable was unset, which the destructor must tell
        // apart from set but empty.
        if (const char* old = std::getenv(name)) saved_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvVar() {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    const char* name_;
    std::optional<std::string> saved_;
};

class DataPathsTest : public ::testing::Test {
protected:
    testing_support::TempDirectory dir;
    // Members are built in this order and destroyed in reverse: home needs dir, and HOME is
    // restored before dir goes.
    fs::path home = dir.Path() / "home";
    EnvVar homeVar{"HOME", home.c_str()};
};

TEST_F(DataPathsTest, OverrideWinsAndIsCreatedWithItsParents) {
    EnvVar xdg("XDG_DATA_HOME", (dir.Path() / "xdg").c_str());
    fs::path wanted = dir.Path() / "custom" / "nested" / "data";
    fs::path got = ResolveDataDirectory(wanted);
    EXPECT_EQ(got, wanted);
    EXPECT_TRUE(fs::is_directory(wanted));
    EXPECT_FALSE(fs::exists(dir.Path() / "xdg"));
}

TEST_F(DataPathsTest, AbsoluteXdgDataHomeIsUsed) {
    EnvVar xdg("XDG_DATA_HOME", (dir.Path() / "xdg").c_str());
    fs::path got = ResolveDataDirectory(std::nullopt);
    EXPECT_EQ(got, dir.Path() / "xdg" / "esgabus");
    EXPECT_TRUE(fs::is_directory(got));
}

TEST_F(DataPathsTest, HomeIsUsedWhenXdgDataHomeIsUnsetEmptyOrRelative) {
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/share"}) {
        SCOPED_TRACE(value ? value : "(unset)");
        EnvVar xdg("XDG_DATA_HOME", value);
        fs::path got = ResolveDataDirectory(std::nullopt);
        EXPECT_EQ(got, home / ".local" / "share" / "esgabus");
        EXPECT_TRUE(fs::is_directory(got));
    }
    EXPECT_FALSE(fs::exists("relative"));
}

TEST_F(DataPathsTest, ExistingDirectoryIsReturnedQuietly) {
    fs::path wanted = dir.Path() / "data";
    fs::create_directories(wanted);
    std::ofstream(wanted / "save.json") << "{}";
    LogCapture log;
    EXPECT_EQ(ResolveDataDirectory(wanted), wanted);
    EXPECT_EQ(log.Entries().size(), 0u);
    EXPECT_TRUE(fs::exists(wanted / "save.json"));
}

TEST_F(DataPathsTest, DirectoryThatCannotBeCreatedIsLoggedAndStillReturned) {
    // A regular file as parent makes creation fail for every user, root included, which a
    // permission bit would not.
    fs::path blocker = dir.Path() / "blocker";
    std::ofstream(blocker) << "a file, not a directory";
    fs::path wanted = blocker / "data";
    LogCapture log;
    EXPECT_EQ(ResolveDataDirectory(wanted), wanted);
    EXPECT_TRUE(log.Contains(LogLevel::Error, wanted.string()));
}

}  // namespace
