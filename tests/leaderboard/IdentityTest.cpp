#include "leaderboard/Identity.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <fstream>

#include "engine/core/Log.hpp"
#include "engine/platform/AtomicFile.hpp"
#include "tests/leaderboard/TempDir.hpp"

namespace leaderboard {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using testing::TempDir;

bool IsLowerHex64(const std::string& text) {
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

void WriteRaw(const std::filesystem::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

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
    EXPECT_EQ(Identity::PublicIdOf(std::string(64, 'A')), Identity::PublicIdOf(std::string(64, 'a')));
    EXPECT_FALSE(Identity::PublicIdOf(std::string(63, '0')));
    EXPECT_FALSE(Identity::PublicIdOf(std::string(63, '0') + "g"));
}

TEST(IdentityTest, IsCreatedOnceAndReadBackOnLaterStarts) {
    TempDir dir;
    Identity first = Identity::LoadOrCreate(dir.Path());
    ASSERT_TRUE(first.Valid());
    EXPECT_TRUE(IsLowerHex64(first.PublicId()));
    EXPECT_TRUE(IsLowerHex64(first.Secret()));
    EXPECT_EQ(Identity::PublicIdOf(first.Secret()), first.PublicId());
    EXPECT_NE(first.PublicId(), first.Secret());

    Identity second = Identity::LoadOrCreate(dir.Path());
    ASSERT_TRUE(second.Valid());
    EXPECT_EQ(second.PublicId(), first.PublicId());
    EXPECT_EQ(second.Secret(), first.Secret());
    EXPECT_TRUE(KeptAside(dir.Path()).empty());
}

TEST(IdentityTest, TwoInstallationsDrawDifferentIdentities) {
    TempDir a, b;
    EXPECT_NE(Identity::LoadOrCreate(a.Path()).PublicId(), Identity::LoadOrCreate(b.Path()).PublicId());
}

TEST(IdentityTest, FileIsPrivateToTheUserAndTheSecretIsNeverLogged) {
    TempDir dir;
    LogCapture log;
    Identity identity = Identity::LoadOrCreate(dir.Path() / "not-yet-there");
    ASSERT_TRUE(identity.Valid());
    struct stat info {};
    ASSERT_EQ(::stat((dir.Path() / "not-yet-there" / "identity").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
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
    };
    for (const auto& [label, content] : cases) {
        SCOPED_TRACE(label);
        TempDir dir;
        WriteRaw(dir.Path() / "identity", content);
        LogCapture log;
        Identity identity = Identity::LoadOrCreate(dir.Path());
        ASSERT_TRUE(identity.Valid());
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
    EXPECT_TRUE(identity.Secret().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Leaderboard: cannot store identity"));
}

}  // namespace
}  // namespace leaderboard
