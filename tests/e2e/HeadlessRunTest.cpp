// The game binary run headless for a few frames, the way a player's first and later starts
// meet the data directory: its log on stderr, its save file and its preferences on disk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDirectory.hpp"

extern char** environ;

namespace {

struct RunResult {
    int exitCode = -1;
    std::vector<std::string> stderrLines;

    // Index of the first line equal to `line` at or after `from`, or -1.
    int Find(const std::string& line, int from = 0) const {
        for (size_t i = static_cast<size_t>(from); i < stderrLines.size(); ++i)
            if (stderrLines[i] == line) return static_cast<int>(i);
        return -1;
    }
    bool AnyContains(const std::string& fragment) const {
        for (const auto& line : stderrLines)
            if (line.find(fragment) != std::string::npos) return true;
        return false;
    }
    std::string All() const {
        std::string out;
        for (const auto& line : stderrLines) out += line + "\n";
        return out;
    }
};

// Runs the game binary with `args` and this process's environment plus `extraEnv`
// ("NAME=value"); stdout is dropped, stderr (the log) is captured.
RunResult RunGame(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
    RunResult result;
    int err[2];
    if (::pipe(err) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    posix_spawn_file_actions_addclose(&actions, err[1]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> argvStore{ESGABUS_BINARY};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : argvStore) argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStore(extraEnv);
    std::vector<char*> env;
    for (auto& entry : envStore) env.push_back(entry.data());
    for (char** e = environ; *e; ++e) env.push_back(*e);
    env.push_back(nullptr);

    pid_t pid = 0;
    int spawned = posix_spawn(&pid, ESGABUS_BINARY, &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(err[1]);
    if (spawned != 0) {
        ::close(err[0]);
        return result;
    }
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(err[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) result.stderrLines.push_back(line);
    return result;
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

TEST(HeadlessRun, AFirstStartLogsTheNewGameAndWritesTheSaveFile) {
    testing_support::TempDirectory dir;
    const std::string save = (dir.Path() / "save.json").string();

    RunResult run = RunGame({"--headless", "--frames", "3", "--data-dir", dir.Path().string()});

    ASSERT_EQ(run.exitCode, 0) << run.All();
    int load = run.Find("[INFO] Game Load: " + save);
    ASSERT_GE(load, 0) << run.All();
    int missing = run.Find("[WARN] No save file found. Starting new game.", load + 1);
    ASSERT_GT(missing, load) << run.All();
    EXPECT_GT(run.Find("[INFO] Game saved: " + save, missing + 1), missing) << run.All();
    EXPECT_FALSE(run.AnyContains("[ERROR]")) << run.All();
    EXPECT_EQ(ReadBytes(save), "{\n    \"playerMoney\": 0\n}");
}

TEST(HeadlessRun, AStartWithASaveFileKeepsThePreferencesAndTheMoney) {
    testing_support::TempDirectory dir;
    const std::filesystem::path save = dir.Path() / "save.json";
    WriteBytes(save, "{\n    \"playerMoney\": 6003\n}");
    WriteBytes(dir.Path() / "prefs.json", "{\"PlayerName\":\"Budi\"}");

    RunResult run = RunGame({"--headless", "--frames", "3", "--data-dir", dir.Path().string()});

    ASSERT_EQ(run.exitCode, 0) << run.All();
    EXPECT_GE(run.Find("[INFO] Game Load: " + save.string()), 0) << run.All();
    EXPECT_FALSE(run.AnyContains("No save file found")) << run.All();
    EXPECT_FALSE(run.AnyContains("[ERROR]")) << run.All();
    EXPECT_TRUE(run.AnyContains("money 6003;")) << run.All();
    EXPECT_EQ(ReadBytes(save), "{\n    \"playerMoney\": 6003\n}") << "quitting writes the same money back";
    EXPECT_NE(ReadBytes(dir.Path() / "prefs.json").find("\"PlayerName\":\"Budi\""), std::string::npos)
        << ReadBytes(dir.Path() / "prefs.json");
}

// A headless start must not pay for the display and sound libraries (and the dozens they
// pull in): they are opened only when a window or a sound device is asked for.
TEST(HeadlessRun, AHeadlessStartLoadsNoDisplayOrSoundLibrary) {
    testing_support::TempDirectory dir;
    RunResult run =
        RunGame({"--headless", "--frames", "2", "--data-dir", dir.Path().string()}, {"LD_DEBUG=files"});

    ASSERT_EQ(run.exitCode, 0) << run.All();
    ASSERT_TRUE(run.AnyContains("file=libc.so.6")) << "the loader's report is there to be read\n"
                                                   << run.All();
    for (const char* library : {"libSDL2", "libopenal", "libX11", "libwayland", "libpulse", "libasound"})
        EXPECT_FALSE(run.AnyContains(std::string("file=") + library)) << library << " was loaded";
}

}  // namespace
