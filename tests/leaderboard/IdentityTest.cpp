/*
 * Runs the load-or-create path of the installation identity on temporary directories, then checks
 * the returned object, the files left on disk and the log. A typical case plants something at
 * `identity`, calls LoadOrCreate and inspects the result. Three outcomes are told apart: a
 * well-formed secret is used as it stands, a regular file with other content is moved aside and
 * replaced, and a path that cannot be read as a regular file stays where it is and gives an
 * invalid identity. One test forks processes, so that racing first starts have to agree on a
 * single stored secret.
 */
#include "leaderboard/Identity.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <set>

#include "engine/core/Log.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "tests/leaderboard/TempDir.hpp"

namespace leaderboard {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using testing::TempDir;

// The size is tested first because all_of is true for an empty range, so an empty id would
// otherwise pass as hex.
bool IsLowerHex64(const std::string& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Binary mode and no added line end keep the bytes exactly as given. The stream closes on return,
// so the content is on disk before LoadOrCreate reads it. The mode follows the umask, so a test
// about permissions sets them with chmod afterwards.
void WriteRaw(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// Looks at the directory itself, not below it. The order of the result is unspecified, so a caller
// checks the count before it takes an element.
std::vector<std::filesystem::path> KeptAside(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& item : std::filesystem::directory_iterator(dir)) {
        if (item.path().filename().string().starts_with("identity.bad-")) found.push_back(item.path());
    }
    return found;
}

TEST(IdentityTest, PublicIdIsTheSha256OfTheSecretBytes) {
    // SHA-256 of 32 zero bytes, a published test value.
    EXPECT_EQ(Identity::PublicIdOf(std::string(64, '0')),
              "66687aadf862bd776c8fc18b8e9f8e20089714856ee233b3902a591d0d5f2925");
    // The digits are decoded before hashing: "AA" and "aa" are the same byte, so both spellings
    // give one id. Hashing the text would give two.
    EXPECT_EQ(Identity::PublicIdOf(std::string(64, 'A')), Identity::PublicIdOf(std::string(64, 'a')));
    // Malformed input yields no id at all. The first text is one digit short; the second has the
    // full 64 characters, but its last one is not a hex digit.
    EXPECT_FALSE(Identity::PublicIdOf(std::string(63, '0')));
    EXPECT_FALSE(Identity::PublicIdOf(std::string(63, '0') + "g"));
}

TEST(IdentityTest, IsCreatedOnceAndReadBackOnLaterStarts) {
    TempDir dir;
    Identity first = Identity::LoadOrCreate(dir.Path());
    ASSERT_TRUE(first.Valid());
    EXPECT_TRUE(IsLowerHex64(first.PublicId()));
    EXPECT_TRUE(IsLowerHex64(first.Secret()));
    // The public id can be derived again from the secret, so storing the secret alone is enough to
    // restore both.
    EXPECT_EQ(Identity::PublicIdOf(first.Secret()), first.PublicId());
    EXPECT_NE(first.PublicId(), first.Secret());

    Identity second = Identity::LoadOrCreate(dir.Path());
    ASSERT_TRUE(second.Valid());
    EXPECT_EQ(second.PublicId(), first.PublicId());
    EXPECT_EQ(second.Secret(), first.Secret());
    // Reading back a good file must not be mistaken for repairing a damaged one.
    EXPECT_TRUE(KeptAside(dir.Path()).empty());
}

TEST(IdentityTest, TwoInstallationsDrawDifferentIdentities) {
    TempDir a, b;
    EXPECT_NE(Identity::LoadOrCreate(a.Path()).PublicId(), Identity::LoadOrCreate(b.Path()).PublicId());
}

TEST(IdentityTest, FileIsPrivateToTheUserAndTheSecretIsNeverLogged) {
    TempDir dir;
    LogCapture log;
    // The directory does not exist yet, so LoadOrCreate has to make it before it can store the
    // file.
    Identity identity = Identity::LoadOrCreate(dir.Path() / "not-yet-there");
    ASSERT_TRUE(identity.Valid());
    struct stat info {};
    ASSERT_EQ(::stat((dir.Path() / "not-yet-there" / "identity").c_str(), &info), 0);
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits, so a
    // regular file's 0100600 compares as 0600.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // The second call takes the reading path while the log is still captured, so the search below
    // covers both creating and loading.
    Identity::LoadOrCreate(dir.Path() / "not-yet-there");
    for (const auto& entry : log.Entries()) EXPECT_EQ(entry.text.find(identity.Secret()), std::string::npos);
}

TEST(IdentityTest, DamagedFileIsKeptAsideAndReplaced) {
    const std::string good(64, '7');
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"too short", good.substr(1)},
        {"too long", good + "7"},
        {"not hex", std::string(63, '7') + "x"},
        {"two line ends", good + "\n\n"},
        {"spaces around", " " + good + " "},
        {"a mebibyte of hex digits", std::string(1 << 20, '7')},
    };
    for (const auto& [label, content] : cases) {
        SCOPED_TRACE(label);
        TempDir dir;
        WriteRaw(dir.Path() / "identity", content);
        LogCapture log;
        Identity identity = Identity::LoadOrCreate(dir.Path());
        ASSERT_TRUE(identity.Valid());
        // Catches a reader that trims or cuts: "too long", "two line ends" and "spaces around" all
        // contain the 64 sevens of `good`, and accepting that part would return it.
        EXPECT_NE(identity.Secret(), good);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Leaderboard: identity file"));

        auto aside = KeptAside(dir.Path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(engine::ReadWholeFile(aside[0]), content);
        // The replacement is what the next start reads.
        EXPECT_EQ(Identity::LoadOrCreate(dir.Path()).PublicId(), identity.PublicId());
    }
}

TEST(IdentityTest, AcceptsTheSecretWithOrWithoutItsLineEnd) {
    const std::string secret = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
    // One line end is allowed, so 64 and 65 bytes are both well formed; a second line end counts
    // as damage in the test above.
    for (const std::string& content : {secret, secret + "\n"}) {
        TempDir dir;
        WriteRaw(dir.Path() / "identity", content);
        Identity identity = Identity::LoadOrCreate(dir.Path());
        ASSERT_TRUE(identity.Valid());
        EXPECT_EQ(identity.Secret(), secret);
        EXPECT_TRUE(KeptAside(dir.Path()).empty());
    }
}

TEST(IdentityTest, UnreadableIdentityIsLeftAloneAndGivesNoIdentity) {
    TempDir dir;
    // A directory in the file's place makes the read fail even for root, which a file of mode 0000
    // would not.
    std::filesystem::create_directory(dir.Path() / "identity");
    LogCapture log;
    Identity identity = Identity::LoadOrCreate(dir.Path());
    EXPECT_FALSE(identity.Valid());
    EXPECT_TRUE(identity.PublicId().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Leaderboard: "));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "identity"));
}

TEST(IdentityTest, IdentityThatCannotBeStoredIsNotUsed) {
    TempDir dir;
    WriteRaw(dir.Path() / "file", "x");
    LogCapture log;
    // A data directory that is a file: nothing can be written below it.
    Identity identity = Identity::LoadOrCreate(dir.Path() / "file");
    EXPECT_FALSE(identity.Valid());
    // A secret that was never stored would be lost at the next start, so none is handed out.
    EXPECT_TRUE(identity.Secret().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Leaderboard: cannot store identity"));
}

// EXPECT is used because ASSERT needs a function returning void. If stat fails, the zeroed struct
// gives mode 0, so a comparison with 0600 fails as well.
unsigned ModeOf(const std::filesystem::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

TEST(IdentityTest, GamesStartedTogetherOnANewDataDirectoryAllEndWithTheStoredSecret) {
    constexpr int kGames = 12;
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        TempDir dir;
        // Left uncreated, so the games race to make the directory as well as the file.
        const auto data = dir.Path() / "esgabus";
        // Every game waits at the start line until the last one is forked.
        int start[2];
        // Nothing is ever written to this pipe. A read on it blocks until the last write end is
        // closed, which releases all the games together.
        ASSERT_EQ(::pipe(start), 0);
        std::vector<std::pair<pid_t, int>> games;
        for (int i = 0; i < kGames; ++i) {
            int answer[2];
            ASSERT_EQ(::pipe(answer), 0);
            pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            // The child closes its own copy of the start pipe's write end; otherwise its read
            // would never see the end of the pipe.
            if (pid == 0) {
                ::close(start[1]);
                ::close(answer[0]);
                char go;
                // Zero bytes read is the start signal, and a negative result is a failure. _exit
                // runs no destructors, so a child does not tear down the TempDir it inherited from
                // the parent.
                if (::read(start[0], &go, 1) < 0) ::_exit(2);
                const std::string secret = Identity::LoadOrCreate(data).Secret();
                const bool written =
                    ::write(answer[1], secret.data(), secret.size()) == static_cast<ssize_t>(secret.size());
                ::_exit(written ? 0 : 3);
            }
            ::close(answer[1]);
            // The parent has just closed its write end, so the child's exit is what ends the read
            // loop further down.
            games.emplace_back(pid, answer[0]);
        }
        ::close(start[0]);
        ::close(start[1]);  // the start signal: every game reads the end of the pipe at once

        std::set<std::string> secrets;
        for (auto [pid, fd] : games) {
            std::string secret;
            char buffer[128];
            for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) secret.append(buffer, got);
            ::close(fd);
            int status = 0;
            ASSERT_EQ(::waitpid(pid, &status, 0), pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
            EXPECT_TRUE(IsLowerHex64(secret)) << secret;
            // Equal secrets collapse in the set, so a size of 1 means that all twelve games
            // agreed.
            secrets.insert(secret);
        }
        ASSERT_EQ(secrets.size(), 1u) << "one identity, the one on disk, for every game";
        EXPECT_EQ(engine::ReadWholeFile(data / "identity"), *secrets.begin() + "\n");
        EXPECT_EQ(ModeOf(data / "identity"), 0600u);
        for (const auto& item : std::filesystem::directory_iterator(data)) {
            EXPECT_EQ(item.path().filename(), "identity") << "nothing else is left behind";
        }
    }
}

TEST(IdentityTest, AnIdentityReadableByOthersIsMadePrivateAndKeepsItsSecret) {
    const std::string secret = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";
    for (unsigned mode : {0644u, 0666u, 0640u, 0604u, 0660u}) {
        SCOPED_TRACE(mode);
        TempDir dir;
        const auto path = dir.Path() / "identity";
        WriteRaw(path, secret + "\n");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        LogCapture log;
        Identity identity = Identity::LoadOrCreate(dir.Path());
        ASSERT_TRUE(identity.Valid());
        EXPECT_EQ(identity.Secret(), secret);
        EXPECT_EQ(ModeOf(path), 0600u);
        EXPECT_TRUE(
            log.Has(LogLevel::Warning, "Leaderboard: identity file \"" + path.string() +
                                           "\" was readable by others; made private to this user (0600)"));
        EXPECT_TRUE(KeptAside(dir.Path()).empty());
    }
    // A private one is read without a word.
    TempDir dir;
    WriteRaw(dir.Path() / "identity", secret);
    ASSERT_EQ(::chmod((dir.Path() / "identity").c_str(), 0600), 0);
    LogCapture log;
    EXPECT_EQ(Identity::LoadOrCreate(dir.Path()).Secret(), secret);
    EXPECT_TRUE(log.Entries().empty());
}

TEST(IdentityTest, ALinkOrAFifoIsNeitherFollowedNorReplaced) {
    const std::string secret(64, '5');
    TempDir dir, elsewhere;
    // The link's target holds a well-formed secret, so following the link would produce a valid
    // identity and fail the test.
    WriteRaw(elsewhere.Path() / "identity", secret);
    struct Case {
        const char* label;
        std::function<void(const std::filesystem::path&)> make;
    };
    const std::vector<Case> cases = {
        {"link to an identity",
         [&](const std::filesystem::path& path) {
             std::filesystem::create_symlink(elsewhere.Path() / "identity", path);
         }},
        {"dangling link",
         [&](const std::filesystem::path& path) {
             std::filesystem::create_symlink(elsewhere.Path() / "missing", path);
         }},
        {"fifo", [](const std::filesystem::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir data;
        const auto path = data.Path() / "identity";
        c.make(path);
        LogCapture log;
        Identity identity = Identity::LoadOrCreate(data.Path());
        EXPECT_FALSE(identity.Valid());
        EXPECT_TRUE(
            log.Contains(LogLevel::Error, "Leaderboard: cannot read identity file \"" + path.string()));
        std::error_code ec;
        // symlink_status examines the link itself. A check that follows links would report the
        // dangling one as missing.
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(path, ec))) << "left where it is";
        EXPECT_TRUE(KeptAside(data.Path()).empty());
    }
    EXPECT_EQ(engine::ReadWholeFile(elsewhere.Path() / "identity"), secret);
}

}  // namespace
}  // namespace leaderboard
