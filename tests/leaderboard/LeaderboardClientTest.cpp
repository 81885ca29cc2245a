/*
 * Drives the leaderboard client through its public calls on temporary directories and records when
 * and in what order the callbacks run. Upload and Fetch hand a request over, and its answer
 * arrives from a later Poll; Recorder notes each answer with the Poll it came in. The
 * LeaderboardClientTest cases use lockstep answers, due after a fixed number of Polls, so exact
 * counts can be asserted. The LocalTransportTest cases use the worker's own timing and wait with
 * PollUntil while the database is locked, damaged or abandoned. A Recorder has to outlive the
 * requests that hold its callbacks.
 */
#include "leaderboard/LeaderboardClient.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <thread>

#include "engine/core/Log.hpp"
#include "leaderboard/Boards.hpp"
#include "leaderboard/Identity.hpp"
#include "leaderboard/LeaderboardStore.hpp"
#include "leaderboard/LocalTransport.hpp"
#include "leaderboard/TransportClient.hpp"
#include "tests/leaderboard/TempDir.hpp"

namespace leaderboard {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::Eq;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;
using ::testing::StartsWith;
using testing::TempDir;

const BoardConfig kBoard = DefaultBoards().main;

// Records every callback as one line, in the order they ran, with the Poll it ran in.
struct Recorder {
    // Runs parallel to answeredAt: Add pushes to both, so answeredAt[i] is the Poll in which
    // events[i] ran.
    std::vector<std::string> events;
    // Holds the latest fetch only. A later answer overwrites it, and a failed fetch leaves it
    // empty.
    std::vector<LeaderboardEntry> entries;
    // Counts the Polls made through PollTimes on this recorder, whichever client they went to. An
    // answer given before the first of them would be recorded as 0.
    int poll = 0;
    std::vector<int> answeredAt;

    LeaderboardClient::UploadDone Done() {
        // The callback captures this object's address, so the recorder must neither move nor die
        // while a request is pending.
        return [this](bool ok) { Add(ok ? "done:true" : "done:false"); };
    }
    LeaderboardClient::FetchDone Fetched() {
        return [this](const std::vector<LeaderboardEntry>& got) {
            entries = got;
            Add("fetched:" + std::to_string(got.size()));
        };
    }
    LeaderboardClient::ErrorFn Error() {
        return [this](const std::string& text) { Add("error:" + text); };
    }
    void Add(std::string event) {
        events.push_back(std::move(event));
        answeredAt.push_back(poll);
    }
    void PollTimes(LeaderboardClient& client, int count) {
        for (int i = 0; i < count; ++i) {
            // Counted before the call, so that an answer given within the first Poll is recorded
            // as 1.
            ++poll;
            client.Poll();
        }
    }
};

std::string Repeat(const std::string& text, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += text;
    return out;
}

// Polls enough for any answer to be due.
constexpr int kSettle = 3;

// A client whose answers are due after a fixed number of Polls however long the disk takes,
// as in a world on a stepped clock.
std::unique_ptr<LeaderboardClient> SteppedClient(const std::filesystem::path& dataDir) {
    return MakeLocalClient(dataDir, LocalAnswers::Lockstep);
}

TEST(LeaderboardClientTest, UploadIsAnsweredFromALaterPollNotWithinTheCall) {
    TempDir dir;
    auto client = SteppedClient(dir.Path());
    Recorder rec;
    client->Upload(kBoard, "Ani", 1500, rec.Done(), rec.Error());
    EXPECT_THAT(rec.events, IsEmpty());
    rec.PollTimes(*client, 1);
    // Even a request made just before the frame's Poll is not answered within that frame.
    EXPECT_THAT(rec.events, IsEmpty());
    rec.PollTimes(*client, kSettle);
    EXPECT_THAT(rec.events, ElementsAre("done:true"));
    // The upload precedes Poll 1, which leaves the list empty. Polls 2, 3 and 4 follow; the answer
    // comes in 2, and the other two add nothing.
    EXPECT_THAT(rec.answeredAt, ElementsAre(2));
}

TEST(LeaderboardClientTest, FetchReturnsTheUploadedEntry) {
    TempDir dir;
    auto client = SteppedClient(dir.Path());
    Recorder rec;
    client->Upload(kBoard, "Ani", 1500, rec.Done(), rec.Error(), "7");
    // Goes to a second board under the same identity. If boards were mixed up, the fetch below
    // would return this score or two entries.
    client->Upload(DefaultBoards().allTime, "Ani", 99, rec.Done(), rec.Error());
    rec.PollTimes(*client, kSettle);
    client->Fetch(kBoard, {}, rec.Fetched(), rec.Error());
    // The fetch has been requested but not polled for, so its answer must not be in the list yet.
    EXPECT_THAT(rec.events, ElementsAre("done:true", "done:true"));
    rec.PollTimes(*client, kSettle);
    EXPECT_THAT(rec.events, ElementsAre("done:true", "done:true", "fetched:1"));
    ASSERT_THAT(rec.entries, SizeIs(1));
    const LeaderboardEntry& entry = rec.entries[0];
    EXPECT_EQ(entry.userName, "Ani");
    EXPECT_EQ(entry.score, 1500);
    EXPECT_EQ(entry.extra, "7");
    EXPECT_EQ(entry.rank, 1);
    EXPECT_EQ(entry.userId, client->PublicId());
    // No date was passed to Upload, so the bound shows that one was filled in and not left at
    // zero.
    EXPECT_GT(entry.date, 1700000000u);
}

TEST(LeaderboardClientTest, ReuploadReplacesThisInstallationsEntry) {
    TempDir dir;
    auto client = SteppedClient(dir.Path());
    Recorder rec;
    client->Upload(kBoard, "Ani", 1500, rec.Done(), rec.Error());
    // Sent while the first upload is still unanswered, and with a lower score: the newest upload
    // wins, not the highest, so 300 replaces 1500.
    client->Upload(kBoard, "Ani Lagi", 300, rec.Done(), rec.Error());
    rec.PollTimes(*client, kSettle);
    client->Fetch(kBoard, {}, rec.Fetched(), rec.Error());
    rec.PollTimes(*client, kSettle);
    ASSERT_THAT(rec.entries, SizeIs(1));
    EXPECT_EQ(rec.entries[0].userName, "Ani Lagi");
    EXPECT_EQ(rec.entries[0].score, 300);
}

TEST(LeaderboardClientTest, FailuresAnswerCompletionFirstThenTheErrorNamingTheDatabase) {
    TempDir dir;
    const auto db = dir.Path() / "leaderboard.db";
    std::filesystem::create_directory(db);  // cannot be opened as a database
    // Making the client succeeds although the database cannot be opened. The failure is reported
    // through the requests.
    auto client = SteppedClient(dir.Path());
    Recorder upload, fetch;
    client->Upload(kBoard, "Ani", 1500, upload.Done(), upload.Error());
    client->Fetch(kBoard, {}, fetch.Fetched(), fetch.Error());
    // Both requests belong to one client, so these Polls answer the fetch too, though only the
    // upload recorder counts them.
    upload.PollTimes(*client, kSettle);
    ASSERT_THAT(upload.events, ElementsAre("done:false", StartsWith("error:Leaderboard: ")));
    EXPECT_THAT(upload.events[1], HasSubstr(db.string()));
    ASSERT_THAT(fetch.events, ElementsAre("fetched:0", StartsWith("error:Leaderboard: ")));
    EXPECT_THAT(fetch.events[1], HasSubstr(db.string()));

    // Every later request fails the same way; none is answered twice.
    client->Upload(kBoard, "Ani", 1600, upload.Done(), upload.Error());
    upload.PollTimes(*client, kSettle);
    // Two events per failed upload, the completion and the error, make four after two uploads. The
    // fetch stays at its two.
    EXPECT_THAT(upload.events, SizeIs(4));
    EXPECT_EQ(upload.events[2], "done:false");
    EXPECT_THAT(fetch.events, SizeIs(2));
}

TEST(LeaderboardClientTest, RefusedRequestsLogAndCallNeitherCallback) {
    TempDir dir;
    auto client = SteppedClient(dir.Path());
    struct Case {
        const char* label;
        std::string userName;
        std::string key;
    };
    const std::string goodKey = kBoard.publicKey;
    std::string upperKey = goodKey;
    // The cast matters because toupper is undefined for a negative char.
    for (char& c : upperKey) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The length limit counts bytes: 33 two-byte letters make 66, over the limit of 64. The
    // control characters include U+0085, which is correctly encoded as c2 85 and still refused.
    // The last four names are malformed UTF-8: a lone ff, an overlong slash, an encoded surrogate
    // and the first two bytes of a three-byte character. The nul case passes its length, since a
    // plain literal would end at the nul.
    const std::vector<Case> cases = {
        {"empty name", "", goodKey},
        {"65-byte name", std::string(65, 'a'), goodKey},
        {"33 two-byte letters", Repeat("\xc3\xa9", 33), goodKey},
        {"tab", "a\tb", goodKey},
        {"line end", "a\n", goodKey},
        {"nul", std::string("a\0b", 3), goodKey},
        {"delete", "a\x7f", goodKey},
        {"C1 control", "a\xc2\x85", goodKey},
        {"stray byte", "a\xff", goodKey},
        {"overlong", "\xc0\xaf", goodKey},
        {"surrogate", "\xed\xa0\x80", goodKey},
        {"cut sequence", "a\xe2\x82", goodKey},
        {"no key", "Ani", ""},
        {"upper-case key", "Ani", upperKey},
        {"short key", "Ani", goodKey.substr(1)},
        {"long key", "Ani", goodKey + "0"},
        {"non-hex key", "Ani", goodKey.substr(1) + "g"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        LogCapture log;
        Recorder rec;
        client->Upload({"Board", c.key}, c.userName, 10, rec.Done(), rec.Error());
        // The Polls run although nothing is expected, so that a late callback would be noticed.
        rec.PollTimes(*client, kSettle);
        EXPECT_THAT(rec.events, IsEmpty());
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Leaderboard: upload to \"Board\" refused: "));
    }
    for (const std::string& key : {std::string(), upperKey, goodKey.substr(2)}) {
        LogCapture log;
        Recorder rec;
        client->Fetch({"Board", key}, {}, rec.Fetched(), rec.Error());
        rec.PollTimes(*client, kSettle);
        EXPECT_THAT(rec.events, IsEmpty());
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "Leaderboard: fetch from \"Board\" refused: "));
    }
}

TEST(LeaderboardClientTest, AcceptsNamesAtTheLimits) {
    TempDir dir;
    auto client = SteppedClient(dir.Path());
    // The first two names are exactly 64 bytes long, as 64 one-byte letters and as 32 two-byte
    // ones. The three blanks show that a name is not refused for being empty to the eye.
    const std::vector<std::string> names = {
        std::string(64, 'a'), Repeat("\xc3\xa9", 32), "   ",
        "M\xc3\xbcller",      "Ani \xf0\x9f\x98\x80", "\xe2\x82\xac\xe2\x82\xac",
    };
    Recorder rec;
    for (const auto& name : names) client->Upload(kBoard, name, 1, rec.Done(), rec.Error());
    rec.PollTimes(*client, kSettle);
    EXPECT_THAT(rec.events, Each(Eq("done:true")));
    // Each also holds for an empty list, so the count is needed to show that every name was
    // answered.
    EXPECT_THAT(rec.events, SizeIs(names.size()));
}

TEST(LeaderboardClientTest, WithoutIdentityUploadsAreRefusedAndNoEntryIsOwn) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "identity");  // unreadable as an identity
    auto client = SteppedClient(dir.Path());
    EXPECT_TRUE(client->PublicId().empty());
    // Capturing starts after the client has tried to load its identity, so the log covers the
    // requests alone.
    LogCapture log;
    Recorder rec;
    client->Upload(kBoard, "Ani", 10, rec.Done(), rec.Error());
    rec.PollTimes(*client, kSettle);
    EXPECT_THAT(rec.events, IsEmpty());
    EXPECT_TRUE(
        log.Has(LogLevel::Warning, "Leaderboard: upload to \"Leaderboard\" refused: no user identity"));

    // Reading still works; nothing on the board is this installation's.
    client->Fetch(kBoard, {}, rec.Fetched(), rec.Error());
    rec.PollTimes(*client, kSettle);
    EXPECT_THAT(rec.events, ElementsAre("fetched:0"));
    // A default entry has no user id and this client has no public id. Comparing the two empty
    // texts alone would call the entry its own.
    EXPECT_FALSE(client->IsOwnEntry(LeaderboardEntry{}));
}

TEST(LeaderboardClientTest, OwnEntriesAreThoseOfThisInstallationOnly) {
    TempDir a, b, shared;
    const auto db = shared.Path() / "leaderboard.db";
    // Built by hand because MakeLocalClient takes a single data directory, while this test needs
    // two identities on one shared database.
    TransportClient ani(Identity::LoadOrCreate(a.Path()),
                        std::make_unique<LocalTransport>(db, LocalAnswers::Lockstep));
    TransportClient budi(Identity::LoadOrCreate(b.Path()),
                         std::make_unique<LocalTransport>(db, LocalAnswers::Lockstep));
    Recorder rec;
    ani.Upload(kBoard, "Ani", 100, rec.Done(), rec.Error());
    budi.Upload(kBoard, "Budi", 200, rec.Done(), rec.Error());
    // The same name from another installation is still not Ani's.
    budi.Upload(DefaultBoards().allTime, "Ani", 300, rec.Done(), rec.Error());
    // Each client has its own transport, so each has to be polled for its own answers.
    rec.PollTimes(ani, kSettle);
    rec.PollTimes(budi, kSettle);
    ASSERT_THAT(rec.events, ElementsAre("done:true", "done:true", "done:true"));

    ani.Fetch(kBoard, {}, rec.Fetched(), rec.Error());
    rec.PollTimes(ani, kSettle);
    ASSERT_THAT(rec.entries, SizeIs(2));
    // Copied out because the next fetch overwrites rec.entries. The higher score comes first:
    // Budi's 200 has rank 1 and Ani's 100 has rank 2.
    const LeaderboardEntry budiEntry = rec.entries[0];
    const LeaderboardEntry aniEntry = rec.entries[1];
    EXPECT_EQ(budiEntry.userName, "Budi");
    EXPECT_EQ(budiEntry.rank, 1);
    EXPECT_EQ(aniEntry.rank, 2);
    EXPECT_TRUE(ani.IsOwnEntry(aniEntry));
    EXPECT_FALSE(ani.IsOwnEntry(budiEntry));
    EXPECT_TRUE(budi.IsOwnEntry(budiEntry));
    EXPECT_FALSE(budi.IsOwnEntry(aniEntry));

    ani.Fetch(DefaultBoards().allTime, {}, rec.Fetched(), rec.Error());
    rec.PollTimes(ani, kSettle);
    ASSERT_THAT(rec.entries, SizeIs(1));
    EXPECT_FALSE(ani.IsOwnEntry(rec.entries[0]));
    EXPECT_TRUE(budi.IsOwnEntry(rec.entries[0]));

    // The comparison is exact: the same id in capitals is someone else's.
    LeaderboardEntry shouted = aniEntry;
    for (char& c : shouted.userId) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_FALSE(ani.IsOwnEntry(shouted));
}

TEST(LeaderboardClientTest, SqlMetacharactersInNamesComeBackVerbatim) {
    TempDir dir;
    auto client = SteppedClient(dir.Path());
    // The quote would end a text literal if the name were pasted into a statement. It is used in
    // the upload and again as the fetch filter, so writing and searching both have to treat it as
    // plain data.
    const std::string name = "Robert'); DROP TABLE entries;--";
    const std::string extra = "7' OR '1'='1";
    Recorder rec;
    client->Upload(kBoard, name, 42, rec.Done(), rec.Error(), extra);
    rec.PollTimes(*client, kSettle);
    client->Fetch(kBoard, {.userName = name}, rec.Fetched(), rec.Error());
    rec.PollTimes(*client, kSettle);
    ASSERT_THAT(rec.events, ElementsAre("done:true", "fetched:1"));
    EXPECT_EQ(rec.entries[0].userName, name);
    EXPECT_EQ(rec.entries[0].extra, extra);
}

TEST(LeaderboardClientTest, ARequestMadeFromACallbackIsAnsweredInALaterPoll) {
    TempDir dir;
    auto client = SteppedClient(dir.Path());
    Recorder rec;
    // Stays at -1 if the outer callback never runs, and the ASSERT_GT below then stops the test.
    int refreshedAt = -1;
    client->Fetch(
        kBoard, {},
        [&](const std::vector<LeaderboardEntry>&) {
            refreshedAt = rec.poll;
            // Adds a request while answers are being delivered, so the client must cope with its
            // queue growing during a Poll.
            client->Fetch(kBoard, {}, rec.Fetched(), rec.Error());
        },
        rec.Error());
    // Allows one settling time for the outer fetch and another for the one made inside its
    // callback.
    rec.PollTimes(*client, 2 * kSettle);
    ASSERT_GT(refreshedAt, 0);
    // The outer callback records nothing, so the single event is the inner fetch's.
    ASSERT_THAT(rec.events, ElementsAre("fetched:0"));
    EXPECT_GT(rec.answeredAt[0], refreshedAt);
}

// The game's own client, whose answers come when its worker has them: polled the way the
// game's frames poll it, a millisecond apart, until `answered` holds or `bound` Polls have
// run. Returns the number of Polls.
int PollUntil(Recorder& rec, LeaderboardClient& client, const std::function<bool()>& answered,
              int bound = 20000) {
    int polls = 0;
    // The condition is tested before the first Poll, so nothing runs if it already holds. Reaching
    // the bound is not a failure here; the caller's next assertion reports it. With at least a
    // millisecond per turn, 20000 Polls take 20 seconds or more.
    while (!answered() && polls < bound) {
        rec.PollTimes(client, 1);
        ++polls;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return polls;
}

std::vector<std::filesystem::path> KeptAside(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> found;
    for (const auto& item : std::filesystem::directory_iterator(dir)) {
        if (item.path().filename().string().starts_with("leaderboard.db.bad-")) found.push_back(item.path());
    }
    return found;
}

std::string Bytes(const std::filesystem::path& path) {
    // A file that cannot be opened reads as empty text, without any failure of its own.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Another connection that holds a write open on the database while it lives, as a second
// program in the middle of a long write does. ReadersLockedOut keeps readers out too, which only
// works while no other connection has the file open.
class DatabaseLock {
public:
    enum Readers { ReadersAllowed, ReadersLockedOut };
    // The entries table must already exist with six columns, so a leaderboard has to be created at
    // this path before the lock is taken.
    DatabaseLock(const std::filesystem::path& path, Readers readers) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
        // Set before the transaction begins, because the mode governs the locks taken from then
        // on.
        if (readers == ReadersLockedOut) Exec("PRAGMA locking_mode=EXCLUSIVE");
        Exec("BEGIN EXCLUSIVE");
        Exec("INSERT INTO entries VALUES ('b', 'u', 'n', 1, '', 1)");
    }
    ~DatabaseLock() {
        // Rolling back discards the inserted row, so it never shows up in a later fetch.
        Exec("ROLLBACK");
        sqlite3_close(db_);
    }
    // A copy would roll back and close the same connection twice.
    DatabaseLock(const DatabaseLock&) = delete;
    DatabaseLock& operator=(const DatabaseLock&) = delete;

    // True while this connection still holds its write open.
    bool Held() const { return sqlite3_get_autocommit(db_) == 0; }

private:
    void Exec(const char* sql) {
        char* message = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &message), SQLITE_OK) << sql << ": " << message;
        // The text is allocated by SQLite and must go back through its own free function, which
        // accepts null.
        sqlite3_free(message);
    }

    sqlite3* db_ = nullptr;
};

TEST(LocalTransportTest, AnswersComeFromALaterPollOnceTheWorkerHasThem) {
    TempDir dir;
    auto client = MakeLocalClient(dir.Path());
    Recorder rec;
    client->Upload(kBoard, "Ani", 1500, rec.Done(), rec.Error());
    EXPECT_THAT(rec.events, IsEmpty());
    PollUntil(rec, *client, [&] { return !rec.events.empty(); });
    ASSERT_THAT(rec.events, ElementsAre("done:true"));
    // Only a lower bound can be given, since the worker takes its own time. As in lockstep, the
    // first Poll after a request never answers it.
    EXPECT_GE(rec.answeredAt[0], 2);
    client->Fetch(kBoard, {}, rec.Fetched(), rec.Error());
    // The list still holds the upload's event, so the fetch is complete at a total of two.
    PollUntil(rec, *client, [&] { return rec.events.size() == 2; });
    ASSERT_THAT(rec.events, ElementsAre("done:true", "fetched:1"));
    EXPECT_EQ(rec.entries[0].score, 1500);
}

TEST(LocalTransportTest, ALockedDatabaseFailsTheRequestsWhileEveryPollReturnsAtOnce) {
    TempDir dir;
    {
        // The database exists, as after any earlier game.
        Recorder rec;
        // Declared after the recorder, so it is destroyed first. Its end also closes its
        // connection, which the lock below needs in order to keep readers out.
        auto first = MakeLocalClient(dir.Path());
        first->Upload(kBoard, "Ani", 100, rec.Done(), rec.Error());
        PollUntil(rec, *first, [&] { return !rec.events.empty(); });
        ASSERT_THAT(rec.events, ElementsAre("done:true"));
    }
    // Made before the lock is taken, so making a client must not open the database yet; the first
    // request does that.
    auto client = MakeLocalClient(dir.Path());
    Recorder upload, fetch;
    DatabaseLock lock(dir.Path() / "leaderboard.db", DatabaseLock::ReadersLockedOut);
    client->Upload(kBoard, "Ani", 1500, upload.Done(), upload.Error());
    client->Fetch(kBoard, {}, fetch.Fetched(), fetch.Error());
    // The worker waits out the lock; the frames do not wait with it.
    upload.PollTimes(*client, kSettle);
    EXPECT_THAT(upload.events, IsEmpty());
    // One client serves both recorders, so polling through either delivers all the answers. Each
    // failure is two events.
    PollUntil(upload, *client, [&] { return upload.events.size() == 2 && fetch.events.size() == 2; });
    EXPECT_TRUE(lock.Held()) << "every answer came while the other program still held the file";
    ASSERT_THAT(upload.events, ElementsAre("done:false", StartsWith("error:Leaderboard: ")));
    EXPECT_THAT(upload.events[1], HasSubstr("locked"));
    ASSERT_THAT(fetch.events, ElementsAre("fetched:0", StartsWith("error:Leaderboard: ")));
    EXPECT_THAT(KeptAside(dir.Path()), IsEmpty()) << "a locked file is sound and stays where it is";
}

TEST(LocalTransportTest, TheNextRequestSucceedsOnceTheLockIsGone) {
    TempDir dir;
    auto client = MakeLocalClient(dir.Path());
    Recorder rec;
    client->Upload(kBoard, "Ani", 100, rec.Done(), rec.Error());
    PollUntil(rec, *client, [&] { return rec.events.size() == 1; });
    {
        // The client has the file open already, as in the middle of a game.
        DatabaseLock lock(dir.Path() / "leaderboard.db", DatabaseLock::ReadersAllowed);
        // Fails with two events, bringing the total to three.
        client->Upload(kBoard, "Ani", 200, rec.Done(), rec.Error());
        PollUntil(rec, *client, [&] { return rec.events.size() == 3; });
        ASSERT_THAT(rec.events, ElementsAre("done:true", "done:false", StartsWith("error:")));
    }
    // Sent through the same client: a failure caused by a lock does not stick, and nothing has to
    // be reopened by the caller.
    client->Upload(kBoard, "Ani", 300, rec.Done(), rec.Error());
    client->Fetch(kBoard, {}, rec.Fetched(), rec.Error());
    PollUntil(rec, *client, [&] { return rec.events.size() == 5; });
    ASSERT_THAT(rec.events,
                ElementsAre("done:true", "done:false", StartsWith("error:"), "done:true", "fetched:1"));
    // The upload of 200 was reported as failed and must not turn up afterwards.
    EXPECT_EQ(rec.entries[0].score, 300);
}

TEST(LocalTransportTest, ADatabaseOfAnotherKindIsKeptAsideLoggedOnceAndRebuilt) {
    struct Case {
        const char* label;
        std::function<void(const std::filesystem::path&)> make;
    };
    // Returns a maker that keeps only the pointer to its statements. That works because the
    // callers pass string literals, which live as long as the program.
    auto sql = [](const char* statements) {
        return [statements](const std::filesystem::path& path) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK);
            sqlite3_close(db);
        };
    };
    const std::vector<Case> cases = {
        {"not SQLite",
         [](const std::filesystem::path& path) { std::ofstream(path) << std::string(4096, 'x'); }},
        {"SQLite header, damaged pages",
         [](const std::filesystem::path& path) {
             // The header is 15 characters and a nul, so its length is given explicitly. With 4080
             // more bytes the file comes to 4096.
             std::ofstream(path, std::ios::binary)
                 << std::string("SQLite format 3\0", 16) << std::string(4080, '\xff');
         }},
        {"another program's tables", sql("CREATE TABLE songs (title TEXT); INSERT INTO songs VALUES ('a')")},
        {"entries of another shape", sql("CREATE TABLE entries (board TEXT, points INTEGER)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const auto db = dir.Path() / "leaderboard.db";
        c.make(db);
        // Taken before the client exists, so it is the file as planted and can be compared with
        // the one kept aside.
        const std::string before = Bytes(db);
        LogCapture log;
        auto client = MakeLocalClient(dir.Path());
        Recorder rec;
        client->Upload(kBoard, "Ani", 1500, rec.Done(), rec.Error());
        client->Fetch(kBoard, {}, rec.Fetched(), rec.Error());
        client->Upload(kBoard, "Ani", 1600, rec.Done(), rec.Error());
        PollUntil(rec, *client, [&] { return rec.events.size() == 3; });
        EXPECT_THAT(rec.events, ElementsAre("done:true", "fetched:1", "done:true"));

        auto aside = KeptAside(dir.Path());
        ASSERT_THAT(aside, SizeIs(1));
        EXPECT_EQ(Bytes(aside[0]), before) << "the file is kept as it was";
        // Three requests ran but one error was logged: the first rebuilt the database and the
        // others used the new one.
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "Leaderboard: cannot open database \"" + db.string()));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "kept aside as \"" + aside[0].string() + "\""));
        std::string error;
        EXPECT_TRUE(LeaderboardStore::Open(db, &error)) << error;
    }
}

TEST(LocalTransportTest, DamageFoundInUseSetsTheFileAsideAndTheRequestIsServedByANewOne) {
    TempDir dir;
    const auto db = dir.Path() / "leaderboard.db";
    {
        // A board of several pages, then every page after the schema's overwritten: the file
        // opens as a leaderboard, and only reading the entries finds the damage.
        auto store = LeaderboardStore::Open(db);
        ASSERT_TRUE(store);
        // The user id changes with i, since a repeated id would replace one row and the file would
        // not grow. The names alone come to 200 times 60, or 12000 bytes; ids and keys add the
        // rest needed to pass 12288.
        for (int i = 0; i < 200; ++i) {
            ASSERT_TRUE(store->Upsert(kBoard.publicKey, std::to_string(i), std::string(60, 'n'), i, "", 1));
        }
    }
    // Read after the block has closed the store, so no connection is open while the file is copied
    // and overwritten.
    std::string content = Bytes(db);
    ASSERT_GT(content.size(), 3 * 4096u);
    std::fill(content.begin() + 4096, content.end(), '\xff');
    std::ofstream(db, std::ios::binary | std::ios::trunc) << content;

    LogCapture log;
    auto client = MakeLocalClient(dir.Path());
    Recorder rec;
    client->Fetch(kBoard, {}, rec.Fetched(), rec.Error());
    client->Upload(kBoard, "Ani", 1500, rec.Done(), rec.Error());
    client->Fetch(kBoard, {}, rec.Fetched(), rec.Error());
    PollUntil(rec, *client, [&] { return rec.events.size() == 3; });
    // The first fetch meets the damage, yet it is answered from the new, empty database with no
    // error callback. The upload and second fetch then work as usual.
    EXPECT_THAT(rec.events, ElementsAre("fetched:0", "done:true", "fetched:1"));
    EXPECT_EQ(rec.entries[0].userName, "Ani");
    auto aside = KeptAside(dir.Path());
    ASSERT_THAT(aside, SizeIs(1));
    EXPECT_EQ(Bytes(aside[0]), content);
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "kept aside as \"" + aside[0].string() + "\""));
}

TEST(LocalTransportTest, DestroyedWithRequestsQueuedItWritesTheUploadsAndAnswersNothing) {
    TempDir dir;
    Recorder rec;
    {
        auto client = MakeLocalClient(dir.Path());
        client->Fetch(kBoard, {}, rec.Fetched(), rec.Error());
        // Queued behind the fetch and never polled for. Leaving the block destroys the client,
        // which has to finish the three writes in order and drop their callbacks.
        for (int score : {10, 20, 30}) client->Upload(kBoard, "Ani", score, rec.Done(), rec.Error());
    }
    EXPECT_THAT(rec.events, IsEmpty());
    auto client = MakeLocalClient(dir.Path());
    client->Fetch(kBoard, {}, rec.Fetched(), rec.Error());
    PollUntil(rec, *client, [&] { return !rec.events.empty(); });
    // The three uploads share one identity and replaced one another, so a single row is left. The
    // list holds nothing from the destroyed client.
    ASSERT_THAT(rec.events, ElementsAre("fetched:1"));
    EXPECT_EQ(rec.entries[0].score, 30) << "the newest upload was written before the quit";
}

}  // namespace
}  // namespace leaderboard
