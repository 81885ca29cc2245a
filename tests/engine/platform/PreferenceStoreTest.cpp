/*
 * Checks that a store of text keys and values survives the trip through its JSON file, and what
 * happens when that file is missing, damaged or cannot be written. Each test works in a temporary
 * directory of its own and often opens a second store on the same path, because the first one's
 * memory would hide a write that never reached the disk. Changes stay in memory until Save, and a
 * new store has to call Load before it sees the saved content. Raw reads and writes go around the
 * store to plant or inspect exact bytes, while captured log entries show what was reported.
 */
#include "engine/platform/PreferenceStore.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "support/TempDirectory.hpp"

namespace {

using engine::LogCapture;
using engine::LogLevel;
using engine::PreferenceStore;
namespace fs = std::filesystem;

// Binary mode keeps every byte as given, which the later byte-for-byte comparison of damaged files
// depends on. The stream closes on return, so the content is complete before a store opens the
// path.
void WriteRaw(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// A file that cannot be read yields a marker text, so a comparison with the expected content fails
// visibly instead of passing as an empty file.
std::string ReadRaw(const fs::path& path) { return engine::ReadWholeFile(path).value_or("<unreadable>"); }

// Matches on the prefix alone, because the tests do not fix what follows ".bad-". The original
// "prefs.json" does not match. Directory order is unspecified, so check the count before using an
// index.
std::vector<fs::path> KeptAside(const fs::path& dir, const std::string& name) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().starts_with(name + ".bad-")) found.push_back(entry.path());
    return found;
}

class PreferenceStoreTest : public ::testing::Test {
protected:
    testing_support::TempDirectory dir;
    // Initialised from `dir`, so it must stay declared after it. Only the path is made here; no
    // file exists until a test writes one.
    fs::path file = dir.Path() / "prefs.json";
};

TEST_F(PreferenceStoreTest, SavedValuesComeBackInANewStore) {
    // The values cover what a careless writer loses: an empty string that must differ from a
    // missing key, JSON text that must come back as a string and not as an object, and quotes,
    // line breaks and backslashes that need escaping in keys as well as values.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"PlayerName", "Budi Santoso"},
        {"GameSettings", R"({"quality":2,"showFps":true})"},
        {"Empty", ""},
        {"Unicode", "Es gabus \xC3\xA9 \xF0\x9F\x8D\xB0"},
        {"quote\"key", "line\nbreak\ttab\\"},
    };
    {
        PreferenceStore store(file);
        store.Load();
        for (const auto& [key, value] : values) store.SetString(key, value);
        store.SetString("PlayerName", "Siti");  // a later write replaces the first
        store.SetString("PlayerName", "Budi Santoso");
        ASSERT_TRUE(store.Save());
    }
    PreferenceStore reloaded(file);
    reloaded.Load();
    for (const auto& [key, value] : values) {
        EXPECT_TRUE(reloaded.HasKey(key)) << key;
        // No stored value equals "default", so a lost "Empty" entry cannot pass for an empty
        // string.
        EXPECT_EQ(reloaded.GetString(key, "default"), value) << key;
    }
    EXPECT_FALSE(reloaded.HasKey("Missing"));
    EXPECT_EQ(reloaded.GetString("Missing", "PlayerName7"), "PlayerName7");
    EXPECT_EQ(reloaded.GetString("Missing"), "");
}

TEST_F(PreferenceStoreTest, FileIsAnIndentedObjectWithSortedKeys) {
    PreferenceStore store(file);
    // Set in reverse order, so the expected text proves sorting and not just insertion order.
    store.SetString("b", "2");
    store.SetString("a", "1");
    ASSERT_TRUE(store.Save());
    EXPECT_EQ(ReadRaw(file), "{\n    \"a\": \"1\",\n    \"b\": \"2\"\n}\n");
}

TEST_F(PreferenceStoreTest, MissingFileGivesAnEmptyStoreQuietly) {
    // The capture has to exist before Load, or an entry logged during loading would be missed. A
    // missing file is an ordinary first start: nothing is logged and no file is created.
    LogCapture log;
    PreferenceStore store(file);
    store.Load();
    EXPECT_FALSE(store.HasKey("PlayerName"));
    EXPECT_EQ(log.Entries().size(), 0u);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(PreferenceStoreTest, DeletedKeysStayDeletedAfterSave) {
    PreferenceStore store(file);
    store.SetString("PlayerName", "Budi");
    store.SetString("GameSettings", "{}");
    ASSERT_TRUE(store.Save());

    store.DeleteKey("PlayerName");
    // Deleting a key that was never set must do no harm to the others.
    store.DeleteKey("NeverThere");
    EXPECT_FALSE(store.HasKey("PlayerName"));
    ASSERT_TRUE(store.Save());
    PreferenceStore afterDelete(file);
    afterDelete.Load();
    EXPECT_FALSE(afterDelete.HasKey("PlayerName"));
    EXPECT_EQ(afterDelete.GetString("GameSettings"), "{}");

    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("GameSettings"));
    ASSERT_TRUE(store.Save());
    // An emptied store is written as an empty object. A file of zero bytes would count as damaged
    // on the next Load, as the "empty" case further down shows.
    EXPECT_EQ(nlohmann::json::parse(ReadRaw(file)), nlohmann::json::object());
    PreferenceStore afterDeleteAll(file);
    afterDeleteAll.Load();
    EXPECT_FALSE(afterDeleteAll.HasKey("GameSettings"));
}

TEST_F(PreferenceStoreTest, DeleteAllIsNotWrittenUntilSave) {
    PreferenceStore store(file);
    store.SetString("PlayerName", "Budi");
    ASSERT_TRUE(store.Save());
    store.DeleteAll();
    PreferenceStore other(file);
    other.Load();
    EXPECT_EQ(other.GetString("PlayerName"), "Budi");
}

TEST_F(PreferenceStoreTest, DamagedFileIsKeptAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* name;
        std::string content;
        const char* reason;  // a fragment the logged error must contain
    };
    // One bad value condemns the whole file: in "number value" the sound PlayerName entry is
    // dropped along with GameSettings. The numbers beyond a double, such as 1e400 against a
    // maximum near 1.8e308, are well-formed JSON that the parser still rejects, with an
    // out-of-range error in place of a syntax error.
    const std::vector<Case> cases = {
        {"empty", "", "empty"},
        {"not JSON", "PlayerName=Budi", "not valid JSON"},
        {"truncated", "{\"PlayerName\": \"Bu", "not valid JSON"},
        {"array", "[\"PlayerName\", \"Budi\"]", "array"},
        {"number value", "{\"PlayerName\": \"Budi\", \"GameSettings\": 5}", "number"},
        {"object value", "{\"GameSettings\": {\"quality\": 2}}", "object"},
        {"number beyond a double", "{\"a\": 1e400}", "number overflow"},
        {"bare number beyond a double", "1e888", "number overflow"},
        {"negative number beyond a double", "{\"PlayerName\": \"Budi\", \"b\": -1e400}", "number overflow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A directory for each case keeps the count of kept-aside files at exactly one.
        testing_support::TempDirectory caseDir;
        fs::path path = caseDir.Path() / "prefs.json";
        WriteRaw(path, c.content);

        LogCapture log;
        PreferenceStore store(path);
        store.Load();

        EXPECT_FALSE(store.HasKey("PlayerName"));
        EXPECT_FALSE(store.HasKey("GameSettings"));
        EXPECT_FALSE(fs::exists(path));
        std::vector<fs::path> aside = KeptAside(caseDir.Path(), "prefs.json");
        // Must stop the test on failure, because aside[0] is read below.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(ReadRaw(aside[0]), c.content);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Prefs: " + path.string()));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason));
        EXPECT_TRUE(log.Contains(LogLevel::Error, aside[0].string()));

        // The store goes on working: the next save writes a sound file and spares the damaged copy.
        store.SetString("PlayerName", "Budi");
        ASSERT_TRUE(store.Save());
        PreferenceStore reloaded(path);
        reloaded.Load();
        EXPECT_EQ(reloaded.GetString("PlayerName"), "Budi");
        EXPECT_EQ(ReadRaw(aside[0]), c.content);
    }
}

TEST_F(PreferenceStoreTest, SaveIntoAPathUnderARegularFileFails) {
    // Tests run as root, so a read-only directory would not stop the write; a parent that is a
    // regular file stops everyone.
    fs::path blocker = dir.Path() / "blocker";
    WriteRaw(blocker, "not a directory");
    fs::path path = blocker / "prefs.json";

    LogCapture log;
    PreferenceStore store(path);
    store.Load();
    store.SetString("PlayerName", "Budi");
    EXPECT_FALSE(store.Save());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Prefs: cannot save " + path.string()));
    EXPECT_EQ(store.GetString("PlayerName"), "Budi");
    EXPECT_EQ(ReadRaw(blocker), "not a directory");
}

// Lowers the largest file this process may write, which holds for root too, and puts it back.
class FileSizeLimit {
public:
    // Changes only the soft limit and keeps the hard limit from `saved_`, so the destructor may
    // raise it again without special rights.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // Writing past the limit raises SIGXFSZ, which would end the test; ignored, write fails.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        // The limit goes back first. With the signal handler restored earlier, a write in between
        // could still raise SIGXFSZ and end the process.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // A copy would restore the limit a second time, possibly while another object still relies on
    // the lowered one.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(PreferenceStoreTest, FailedSaveKeepsTheOldFileAndTheNewContentInMemory) {
    PreferenceStore store(file);
    store.SetString("PlayerName", "Budi");
    ASSERT_TRUE(store.Save());
    const std::string oldContent = ReadRaw(file);

    store.SetString("PlayerName", std::string(4096, 'x'));
    {
        // The value alone takes 4096 bytes, so a limit of 256 makes the write fail part way. The
        // scope ends before the last Save, which needs the normal limit back.
        FileSizeLimit limit(256);
        LogCapture log;
        EXPECT_FALSE(store.Save());
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Prefs: cannot save " + file.string()));
    }
    // Holds only if a save never truncates the existing file before the new content is completely
    // written.
    EXPECT_EQ(ReadRaw(file), oldContent);
    EXPECT_EQ(store.GetString("PlayerName"), std::string(4096, 'x'));
    // Nothing changed since the failure, yet the next save must still write.
    ASSERT_TRUE(store.Save());
    PreferenceStore reloaded(file);
    reloaded.Load();
    EXPECT_EQ(reloaded.GetString("PlayerName"), std::string(4096, 'x'));
}

TEST_F(PreferenceStoreTest, TextThatIsNotUtf8StillSaves) {
    PreferenceStore store(file);
    // 0xC3 opens a two-byte sequence, but "(" cannot continue it. The stray byte comes back as
    // U+FFFD, the bytes EF BF BD, while "(" and the other key survive unchanged.
    store.SetString("PlayerName", "Bu\xC3(di");
    store.SetString("GameSettings", "{}");
    ASSERT_TRUE(store.Save());
    PreferenceStore reloaded(file);
    reloaded.Load();
    EXPECT_EQ(reloaded.GetString("PlayerName"), "Bu\xEF\xBF\xBD(di");
    EXPECT_EQ(reloaded.GetString("GameSettings"), "{}");
}

}  // namespace
