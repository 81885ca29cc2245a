// Reading and keeping aside the stored files (save, preferences, identity) when the data
// directory holds something hostile: a FIFO, a device, a directory, a file far too large.
#include "engine/platform/AtomicFile.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDirectory.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Replaces whatever the file held, byte for byte. The stream closes on return, so the content can
// be read back straight away.
void WriteRaw(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// Runs `work` in a child process and tells whether it ended within `limit` (a hang is killed).
bool EndsWithin(std::chrono::milliseconds limit, const std::function<void()>& work) {
    pid_t pid = ::fork();
    if (pid == 0) {
        work();
        // _exit skips destructors and exit handlers, so the child neither deletes the parent's
        // temporary directory nor reports test results of its own.
        _exit(0);
    }
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    // WNOHANG makes waitpid return 0 while the child is still running, which leaves room to check
    // the deadline between short sleeps.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    // Ending in time is not enough: a crash or a non-zero exit status also gives false, which is
    // how `work` reports a failed check.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class StoredFile : public ::testing::Test {
protected:
    // Must be declared before `file`, whose initialiser uses it. `file` is only a path, and each
    // test decides what to put there.
    testing_support::TempDirectory dir;
    fs::path file = dir.Path() / "save.json";

    // ReadWholeFile's refusal of `file`, run where a hang cannot stop the test.
    void ExpectRefused(const std::string& says) {
        ASSERT_TRUE(EndsWithin(10s,
                               [&] {
                                   std::string why;
                                   std::optional<std::string> text = engine::ReadWholeFile(file, &why);
                                   // A failed expectation in the child would not reach the
                                   // parent's results, so a wrong outcome is passed on as exit
                                   // status 1.
                                   if (text || why.find(says) == std::string::npos) _exit(1);
                               }))
            << "the read did not come back at once with \"" << says << "\"";
    }
};

TEST_F(StoredFile, AFileUpToTheLimitIsReadWhole) {
    // The limit is inclusive: 64 bytes pass a limit of 64. The null pointer shows that the reason
    // is optional.
    const std::string content(64, 'x');
    WriteRaw(file, content);
    EXPECT_EQ(engine::ReadWholeFile(file, nullptr, 64), content);
    WriteRaw(file, "");
    // An empty file gives an empty string, which differs from the missing value that a refusal
    // returns.
    EXPECT_EQ(engine::ReadWholeFile(file, nullptr, 64), "");
}

TEST_F(StoredFile, AFileBeyondTheLimitIsRefused) {
    WriteRaw(file, std::string(65, 'x'));
    std::string why;
    EXPECT_FALSE(engine::ReadWholeFile(file, &why, 64));
    EXPECT_EQ(why, "larger than 64 bytes");
}

TEST_F(StoredFile, AStoredFileOfMoreThanAMebibyteIsRefused) {
    WriteRaw(file, "{}");
    // Grows the file to one byte over 2^20 = 1048576 without writing a mebibyte from here.
    // ExpectRefused passes no limit, so this checks the default one.
    fs::resize_file(file, (1u << 20) + 1);
    ExpectRefused("larger than 1048576 bytes");
}

TEST_F(StoredFile, AFifoIsRefusedWithoutWaitingForAWriter) {
    // Opening a FIFO for reading normally blocks until a writer appears, hence the check in a
    // child process.
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    ExpectRefused("not a regular file (a FIFO)");
}

TEST_F(StoredFile, ALinkToADeviceIsRefusedUnread) {
    // /dev/zero never ends and /dev/null looks like an empty file, so reading could hang on one
    // and wrongly succeed on the other; the type has to decide.
    for (const char* device : {"/dev/zero", "/dev/null"}) {
        SCOPED_TRACE(device);
        // Removes the link and not the device. On the first round there is nothing to remove,
        // which is no error, but create_symlink would throw if the name were taken.
        fs::remove(file);
        fs::create_symlink(device, file);
        ExpectRefused("not a regular file (a character device)");
    }
}

TEST_F(StoredFile, ADirectoryIsRefused) {
    fs::create_directory(file);
    ExpectRefused("not a regular file (a directory)");
}

TEST_F(StoredFile, AFifoIsNotKeptAside) {
    ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
    std::string why;
    // An empty path means that nothing was kept, and the reason is in `why`.
    EXPECT_EQ(engine::KeepAside(file, &why), fs::path());
    EXPECT_NE(why.find("a FIFO"), std::string::npos) << why;
    EXPECT_TRUE(fs::is_fifo(file)) << "left where it is, for the caller to replace";
}

TEST_F(StoredFile, KeepingByLinkLeavesTheFileUnderItsNameAndNeverReplacesAKeptOne) {
    for (engine::KeepAsideBy by : {engine::KeepAsideBy::Link, engine::KeepAsideBy::Move}) {
        // A fresh directory for each mode, so that names kept by one cannot affect the other.
        testing_support::TempDirectory caseDir;
        const fs::path path = caseDir.Path() / "save.json";
        std::vector<fs::path> kept;
        // The three rounds follow each other at once, so kept names taken from a clock in whole
        // seconds alone could collide.
        for (const char* content : {"first", "second", "third"}) {
            WriteRaw(path, content);
            std::string why;
            kept.push_back(engine::KeepAside(path, &why, by));
            ASSERT_FALSE(kept.back().empty()) << why;
            EXPECT_EQ(fs::exists(path), by == engine::KeepAsideBy::Link);
            // After a keep by link both names share one file, and the next WriteRaw would
            // overwrite the kept content through the old name. After a move there is nothing left
            // to remove.
            fs::remove(path);
        }
        EXPECT_EQ(engine::ReadWholeFile(kept[0]), "first");
        EXPECT_EQ(engine::ReadWholeFile(kept[1]), "second");
        EXPECT_EQ(engine::ReadWholeFile(kept[2]), "third");
    }
}

TEST_F(StoredFile, ADirectoryKeptByLinkIsMovedAside) {
    fs::create_directory(file);
    WriteRaw(file / "inside", "kept");
    std::string why;
    // Directories cannot normally be hard-linked, so asking for Link moves this one instead,
    // contents included.
    const fs::path kept = engine::KeepAside(file, &why, engine::KeepAsideBy::Link);
    ASSERT_FALSE(kept.empty()) << why;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(engine::ReadWholeFile(kept / "inside"), "kept");
}

// A pid that no process holds: a child's, once it has been reaped.
pid_t GonePid() {
    // Until it is waited for, an ended child still holds its pid as a zombie; only the wait frees
    // the number.
    pid_t pid = ::fork();
    if (pid == 0) _exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

TEST(StaleTemporaryFiles, OnlyThoseOfGoneOrLongPastWritesAreRemoved) {
    testing_support::TempDirectory dir;
    const std::string gone = std::to_string(GonePid());
    const std::string alive = std::to_string(getpid());
    struct Entry {
        std::string name;
        bool old;      // last written two minutes ago
        bool removed;  // what the clean-up must do with it
    };
    // A well-formed name goes if its pid is gone, however fresh the file, or if the file is old,
    // even with a live pid. The names to be spared are mostly marked old, so that their form and
    // not their age must save them.
    const std::vector<Entry> entries = {
        {".save.json.tmp-" + gone + "-123456", false, true},
        {".prefs.json.tmp-" + gone + "-1", false, true},
        {".identity.tmp-" + alive + "-42", true, true},
        {".save.json.tmp-" + alive + "-42", false, false},  // may be being written right now
        {"save.json", true, false},
        {"save.json.bad-20270101T025248Z", true, false},
        {"save.json.tmp-" + gone + "-1", true, false},  // not a name of ours: no leading dot
        {".save.json.tmp-x-1", true, false},
        {".save.json.tmp-" + gone + "-", true, false},
        {".notes", true, false},
    };
    for (const Entry& e : entries) {
        WriteRaw(dir.Path() / e.name, "{}");
        if (e.old)
            fs::last_write_time(dir.Path() / e.name,
                                fs::file_time_type::clock::now() - std::chrono::minutes(2));
    }
    // The name fits and its pid is gone, so only being a directory keeps it.
    fs::create_directory(dir.Path() / (".cache.tmp-" + gone + "-1"));

    EXPECT_EQ(engine::RemoveStaleTemporaryFiles(dir.Path()), 3);
    for (const Entry& e : entries) EXPECT_EQ(fs::exists(dir.Path() / e.name), !e.removed) << e.name;
    EXPECT_TRUE(fs::is_directory(dir.Path() / (".cache.tmp-" + gone + "-1"))) << "only files are removed";
    // A directory that does not exist counts as nothing removed, not as an error.
    EXPECT_EQ(engine::RemoveStaleTemporaryFiles(dir.Path() / "missing"), 0);
}

}  // namespace
