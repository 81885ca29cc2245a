/*
 * Holds the behaviour that a ScoreStore backend must show, written once and run for each backend
 * that instantiates the suite with a StoreFactory. SetUp makes a fresh store in its own directory
 * and TearDown closes it before removing the files, so tests share no data. The bodies write
 * through small helpers that build uploads, then read the board back as compact text rows and
 * compare order, rank and content. Later tests go beyond fixed examples, with a long reproducible
 * mix of writes and with uploads from several threads.
 */
#include "tests/leaderboard/server/ScoreStoreConformance.hpp"

#include <gmock/gmock.h>

#include <atomic>
#include <chrono>
#include <limits>
#include <random>
#include <thread>
#include <vector>

namespace leaderboard::server::testing {

// Every backend's suite may be missing from a binary (PostgreSQL builds are optional).
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ScoreStoreConformance);

void ScoreStoreConformance::SetUp() {
    // The process id separates test processes running side by side, and the counter separates
    // tests within one process.
    static std::atomic<int> counter{0};
    dir_ = std::filesystem::temp_directory_path() /
           ("esgabus-store-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a directory left by an earlier run could otherwise hand its data
    // to this test.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    std::string skipReason;
    store_ = GetParam().make(dir_, skipReason);
    // A factory that returns null has either given a reason or already recorded a failure;
    // skipping does not erase the failure. TearDown still runs and copes with the null store.
    if (!store_) GTEST_SKIP() << GetParam().name << " store not available: " << skipReason;
}

void ScoreStoreConformance::TearDown() {
    // The store goes first, so its files are closed before their directory is removed.
    store_.reset();
    // With an error code the removal does not throw, so a failed cleanup does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kMain(64, 'a');
const std::string kAllTime(64, 'b');
const std::string kWeekly(64, 'c');
// Shows that work on one board leaves another alone, and serves as a board without entries.
const std::string kOther(64, 'd');

std::string Id(char c) { return std::string(64, c); }

// Builds an upload that writes a single board. The defaults give a replacing write with no extra
// text and period 0; the weekly tests pass their own period.
Upload Plain(const std::string& board, const std::string& userId, const std::string& name, int32_t score,
             int64_t dateMs, WritePolicy policy = WritePolicy::Replace, std::string extra = {},
             int64_t period = 0) {
    return Upload{.userId = userId,
                  .userName = name,
                  .score = score,
                  .dateMs = dateMs,
                  .writes = {BoardWrite{
                      .boardKey = board, .policy = policy, .extra = std::move(extra), .period = period}}};
}

// Reads at most 100 entries, so it shows a whole board only up to that size. A failed fetch fails
// the test and yields an empty list.
std::vector<ScoreEntry> All(ScoreStore& store, const std::string& board) {
    auto result =
        store.Fetch(FetchQuery{.boardKey = board, .skip = 0, .take = 100, .userName = std::nullopt});
    EXPECT_TRUE(result.ok()) << result.error;
    return result.value.value_or(std::vector<ScoreEntry>{});
}

// "name:score:extra@rank" per entry, so order, ranks and contents read at a glance.
std::vector<std::string> Rows(const std::vector<ScoreEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) {
        // An empty extra leaves its separator in place, as in "ana:700:@2".
        out.push_back(e.userName + ":" + std::to_string(e.score) + ":" + e.extra + "@" +
                      std::to_string(e.rank));
    }
    return out;
}

// Returns the rank on the upload's first board, or -1 after a failure, which cannot be mistaken
// for a rank because ranks start at 1.
int32_t SubmitOk(ScoreStore& store, const Upload& upload) {
    auto result = store.Submit(upload);
    EXPECT_TRUE(result.ok()) << result.error;
    return result.value.value_or(-1);
}

TEST_P(ScoreStoreConformance, ReplaceKeepsOneEntryPerIdentityEvenWithALowerScore) {
    SubmitOk(*store_, Plain(kMain, Id('1'), "ana", 500, 1000));
    // The second upload is lower, 200 against 500, and still takes over name, score, date and
    // extra. Rank 1 shows that the old entry does not remain above it.
    EXPECT_EQ(SubmitOk(*store_, Plain(kMain, Id('1'), "ana2", 200, 2000, WritePolicy::Replace, "x")), 1);
    auto entries = All(*store_, kMain);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].userName, "ana2");
    EXPECT_EQ(entries[0].score, 200);
    EXPECT_EQ(entries[0].dateMs, 2000);
    EXPECT_EQ(entries[0].extra, "x");
    EXPECT_EQ(entries[0].userId, Id('1'));
}

TEST_P(ScoreStoreConformance, KeepBestReplacesOnlyOnAStrictlyHigherScore) {
    const auto best = WritePolicy::KeepBest;
    SubmitOk(*store_, Plain(kAllTime, Id('1'), "first", 500, 1000, best, "e1"));
    SubmitOk(*store_, Plain(kAllTime, Id('1'), "lower", 400, 2000, best, "e2"));
    // A tie keeps the stored entry whole: neither the later date nor the new name and extra may
    // slip in.
    SubmitOk(*store_, Plain(kAllTime, Id('1'), "equal", 500, 3000, best, "e3"));
    EXPECT_THAT(Rows(All(*store_, kAllTime)), ElementsAre("first:500:e1@1"));
    SubmitOk(*store_, Plain(kAllTime, Id('1'), "higher", 501, 4000, best, "e4"));
    auto entries = All(*store_, kAllTime);
    EXPECT_THAT(Rows(entries), ElementsAre("higher:501:e4@1"));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].dateMs, 4000);
}

// Periods are compared per board and by number, whichever user's upload brings the new one.
TEST_P(ScoreStoreConformance, ANewPeriodDeletesTheBoardsOlderEntriesOnly) {
    const auto best = WritePolicy::KeepBest;
    SubmitOk(*store_, Plain(kWeekly, Id('1'), "old1", 900, 1000, best, "52", 202452));
    SubmitOk(*store_, Plain(kWeekly, Id('2'), "old2", 800, 1000, best, "52", 202452));
    SubmitOk(*store_, Plain(kOther, Id('2'), "other", 100, 1000, best, "52", 202452));
    // The old week's higher score does not count against the new week's first upload.
    EXPECT_EQ(SubmitOk(*store_, Plain(kWeekly, Id('1'), "new1", 10, 2000, best, "53", 202453)), 1);
    EXPECT_THAT(Rows(All(*store_, kWeekly)), ElementsAre("new1:10:53@1"));
    EXPECT_THAT(Rows(All(*store_, kOther)), ElementsAre("other:100:52@1"));
    // Period 202501 is greater than 202453 although the extra falls from "53" to "1", so the
    // period decides what is old, not the text.
    SubmitOk(*store_, Plain(kWeekly, Id('2'), "new2", 20, 3000, best, "1", 202501));
    EXPECT_THAT(Rows(All(*store_, kWeekly)), ElementsAre("new2:20:1@1"));
}

TEST_P(ScoreStoreConformance, AnUploadWritesEveryBoardOfItsPlanAndRanksOnTheFirst) {
    SubmitOk(*store_, Plain(kMain, Id('1'), "top", 1000, 1000));
    Upload upload{
        .userId = Id('2'),
        .userName = "ana",
        .score = 700,
        .dateMs = 5000,
        .writes = {
            BoardWrite{.boardKey = kMain, .policy = WritePolicy::Replace, .extra = {}, .period = 0},
            BoardWrite{.boardKey = kAllTime, .policy = WritePolicy::KeepBest, .extra = {}, .period = 0},
            BoardWrite{
                .boardKey = kWeekly, .policy = WritePolicy::KeepBest, .extra = "7", .period = 202507}}};
    // The rank comes from kMain, the first write, where 700 stands below 1000. The same upload is
    // first on the other two boards, so a rank taken from either would be 1.
    EXPECT_EQ(SubmitOk(*store_, upload), 2);
    EXPECT_THAT(Rows(All(*store_, kMain)), ElementsAre("top:1000:@1", "ana:700:@2"));
    EXPECT_THAT(Rows(All(*store_, kAllTime)), ElementsAre("ana:700:@1"));
    EXPECT_THAT(Rows(All(*store_, kWeekly)), ElementsAre("ana:700:7@1"));
}

TEST_P(ScoreStoreConformance, BoardOrderIsScoreThenEarlierDateThenUserId) {
    // The uploads arrive out of board order, so insertion order cannot pass by luck. Among the
    // three scores of 500, b and c share date 2000 and are split by user id, and a follows with
    // its later date 3000.
    SubmitOk(*store_, Plain(kMain, Id('3'), "c", 500, 2000));
    SubmitOk(*store_, Plain(kMain, Id('2'), "b", 500, 2000));
    SubmitOk(*store_, Plain(kMain, Id('1'), "a", 500, 3000));
    SubmitOk(*store_, Plain(kMain, Id('4'), "d", 900, 9000));
    SubmitOk(*store_, Plain(kMain, Id('5'), "e", -5, 1000));
    EXPECT_THAT(Rows(All(*store_, kMain)),
                ElementsAre("d:900:@1", "b:500:@2", "c:500:@3", "a:500:@4", "e:-5:@5"));
}

TEST_P(ScoreStoreConformance, SkipTakeAndNameFilterKeepWholeBoardRanks) {
    for (int i = 0; i < 10; ++i) {
        const char id = static_cast<char>('0' + i);
        // Scores fall from 1000 to 100 as i grows, so entry i has rank i + 1. Entries 0, 3, 6 and
        // 9 are named "same" and hold ranks 1, 4, 7 and 10.
        SubmitOk(*store_,
                 Plain(kMain, Id(id), i % 3 == 0 ? "same" : "n" + std::to_string(i), 100 * (10 - i), i));
    }
    struct Case {
        int32_t skip;
        int32_t take;
        std::optional<std::string> name;
        std::vector<std::string> expected;
    };
    // Skip and take count the rows left by the name filter, while ranks count the whole board:
    // skipping one "same" and taking two gives ranks 4 and 7. Going past the end gives fewer rows
    // or none, not an error, and the filter is case-sensitive.
    const std::vector<Case> cases = {
        {0, 3, std::nullopt, {"same:1000:@1", "n1:900:@2", "n2:800:@3"}},
        {8, 5, std::nullopt, {"n8:200:@9", "same:100:@10"}},
        {10, 5, std::nullopt, {}},
        {0, 100, "same", {"same:1000:@1", "same:700:@4", "same:400:@7", "same:100:@10"}},
        {1, 2, "same", {"same:700:@4", "same:400:@7"}},
        {0, 100, "SAME", {}},
        {0, 100, "nobody", {}},
    };
    for (const auto& c : cases) {
        auto result =
            store_->Fetch(FetchQuery{.boardKey = kMain, .skip = c.skip, .take = c.take, .userName = c.name});
        ASSERT_TRUE(result.ok()) << result.error;
        EXPECT_EQ(Rows(*result.value), c.expected)
            << "skip " << c.skip << " take " << c.take << " name " << c.name.value_or("(none)");
    }
    // A board that was not written to reads as empty and the fetch still succeeds.
    EXPECT_THAT(All(*store_, kOther), IsEmpty());
}

TEST_P(ScoreStoreConformance, TextIsStoredExactlyAsGiven) {
    // Quotes, backslashes, an SQL statement, wildcard characters and non-ASCII text would be
    // altered, or break a statement, if a backend pasted them into its SQL.
    const std::vector<std::string> names = {"Robert'); DROP TABLE entries;--", "\"quoted\" \\ back", "% _ *",
                                            "Ñandú 日本"};
    for (size_t i = 0; i < names.size(); ++i) {
        // Falling scores put the board in the order of the list, so row i can be compared with
        // names[i].
        SubmitOk(*store_, Plain(kMain, Id(static_cast<char>('a' + i)), names[i], 10 - static_cast<int>(i), 1,
                                WritePolicy::Replace, names[i]));
    }
    auto entries = All(*store_, kMain);
    ASSERT_EQ(entries.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(entries[i].userName, names[i]);
        EXPECT_EQ(entries[i].extra, names[i]);
    }
    auto filtered = store_->Fetch(FetchQuery{.boardKey = kMain, .skip = 0, .take = 10, .userName = "% _ *"});
    ASSERT_TRUE(filtered.ok());
    // The name has index 2 in the list, hence score 10 - 2 = 8 and rank 3.
    EXPECT_THAT(Rows(*filtered.value), ElementsAre("% _ *:8:% _ *@3"));
}

TEST_P(ScoreStoreConformance, FeedbackIsListedOldestFirst) {
    ASSERT_TRUE(store_->AddFeedback("ana", "enak", 100).ok());
    // Added second but dated earlier, 50 against 100. The listing must still put it last, so the
    // order is that of arrival, shown by the growing id, and not that of the date.
    ASSERT_TRUE(store_->AddFeedback("budi", "it's \"great\"", 50).ok());
    auto list = store_->ListFeedback();
    ASSERT_TRUE(list.ok()) << list.error;
    ASSERT_EQ(list.value->size(), 2u);
    EXPECT_EQ((*list.value)[0].name, "ana");
    EXPECT_EQ((*list.value)[0].feedback, "enak");
    EXPECT_EQ((*list.value)[0].dateMs, 100);
    EXPECT_EQ((*list.value)[1].feedback, "it's \"great\"");
    EXPECT_LT((*list.value)[0].id, (*list.value)[1].id);
}

TEST_P(ScoreStoreConformance, AdminPutReplacesAndDeleteRemovesOneEntry) {
    SubmitOk(*store_, Plain(kWeekly, Id('1'), "ana", 500, 1000, WritePolicy::KeepBest, "7", 202507));
    // The put lowers a KeepBest entry from 500 to 10, so the upload policy does not apply to it.
    // The rank of 0 given here is not kept; listing works out its own.
    ScoreEntry put{.userName = "juri", .score = 10, .dateMs = 7, .extra = "7", .rank = 0, .userId = Id('1')};
    ASSERT_TRUE(store_->PutEntry(kWeekly, put).ok());
    // A put carries an extra but no period, so "8" beside "7" does not clear the older entry.
    ScoreEntry second{
        .userName = "budi", .score = 20, .dateMs = 8, .extra = "8", .rank = 0, .userId = Id('2')};
    ASSERT_TRUE(store_->PutEntry(kWeekly, second).ok());
    EXPECT_THAT(Rows(All(*store_, kWeekly)), ElementsAre("budi:20:8@1", "juri:10:7@2"));

    auto deleted = store_->DeleteEntry(kWeekly, Id('2'));
    ASSERT_TRUE(deleted.ok());
    EXPECT_TRUE(*deleted.value);
    auto again = store_->DeleteEntry(kWeekly, Id('2'));
    ASSERT_TRUE(again.ok());
    // Deleting an entry that is already gone succeeds and reports false, which callers can tell
    // apart from a store error.
    EXPECT_FALSE(*again.value);
    EXPECT_THAT(Rows(All(*store_, kWeekly)), ElementsAre("juri:10:7@1"));
}

TEST_P(ScoreStoreConformance, TheGenerationGrowsWithEveryWriteOrIsNeverGiven) {
    const std::optional<uint64_t> first = store_->Generation();
    // A store may decline to give a generation, but then it has to keep doing so after a write as
    // well.
    if (!first) {
        SubmitOk(*store_, Plain(kMain, Id('1'), "ana", 5, 1));
        EXPECT_EQ(store_->Generation(), std::nullopt);
        return;
    }
    // Once the store has looked for writes of other connections (each millisecond at most),
    // it holds still while nothing is written.
    const auto settled = [&] {
        std::optional<uint64_t> now;
        // The first read may still take in an earlier change; the second, again after a pause,
        // returns the value that should hold.
        for (int i = 0; i < 2; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            now = store_->Generation();
        }
        return now;
    };
    const std::optional<uint64_t> still = settled();
    ASSERT_TRUE(still);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_EQ(store_->Generation(), still) << "nothing was written";
    uint64_t last = *still;
    // Reads without a pause, because the store's own writes must show immediately. Moving `last`
    // forward makes each write raise the value again.
    const auto grew = [&](const char* what) {
        const std::optional<uint64_t> now = store_->Generation();
        ASSERT_TRUE(now) << what;
        EXPECT_GT(*now, last) << what << " counts at once";
        last = *now;
    };
    SubmitOk(*store_, Plain(kMain, Id('1'), "ana", 5, 1));
    grew("upload");
    ASSERT_TRUE(
        store_
            ->PutEntry(
                kMain,
                ScoreEntry{
                    .userName = "juri", .score = 9, .dateMs = 2, .extra = "", .rank = 0, .userId = Id('2')})
            .ok());
    grew("admin put");
    ASSERT_TRUE(store_->DeleteEntry(kMain, Id('2')).ok());
    grew("admin delete");
    // Settles once more, so a late reaction to the delete is not blamed on the fetch.
    const std::optional<uint64_t> before = settled();
    All(*store_, kMain);
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    EXPECT_EQ(store_->Generation(), before) << "a fetch writes nothing";
}

// Ranks are counted by the store apart from the order it lists a board in; after every write
// of a long random mix (scores at the ends of the range and at the edges of powers of two,
// ties of score and date, replaced, kept-best and deleted entries, weeks that clear their
// board) each upload's rank and each listed rank is the place in the listed order.
TEST_P(ScoreStoreConformance, RanksAreTheBoardPlacesAfterEveryKindOfWrite) {
    // A fixed seed with a generator whose sequence the C++ standard defines repeats the same mix
    // on each run, so a failing step number can be reproduced.
    std::mt19937 random(20270101);
    const std::vector<int32_t> edges = {std::numeric_limits<int32_t>::min(),
                                        std::numeric_limits<int32_t>::max(),
                                        -65537,
                                        -65536,
                                        -1,
                                        0,
                                        1,
                                        15,
                                        16,
                                        17,
                                        255,
                                        256,
                                        4095,
                                        4096,
                                        65535,
                                        65536,
                                        1 << 24,
                                        (1 << 28) - 1,
                                        1 << 28};
    // Gives 0 to n - 1 for a positive n. A plain remainder is used because the library's
    // distributions may differ between implementations, which would change the sequence.
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto score = [&] {
        // About a third of the scores are edge values, which makes ties likely; the rest spread
        // over the 32-bit range.
        return pick(3) == 0 ? edges[static_cast<size_t>(pick(static_cast<int>(edges.size())))]
                            : static_cast<int32_t>(random());
    };
    const std::vector<std::string> names = {"ana", "budi", "citra"};
    // Finds a user's place by listing the board and checks the stored rank of each row it passes.
    // It stops at the user and returns 0 when there is none, so an empty id, which matches no row,
    // checks the board to its end.
    const auto place = [&](const std::string& board, const std::string& userId) {
        const auto entries = All(*store_, board);
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].rank, static_cast<int32_t>(i + 1)) << board.substr(0, 1) << " row " << i;
            if (entries[i].userId == userId) return static_cast<int32_t>(i + 1);
        }
        return 0;
    };
    // Only grows, since a larger period is all the store needs to see; it need not be a real
    // calendar week.
    int64_t week = 202601;
    for (int step = 0; step < 300; ++step) {
        // Ten users over 300 steps make repeated writes to the same entry common and keep each
        // board well under the 100 rows that All reads.
        const std::string user = Id("0123456789"[pick(10)]);
        const std::string& name = names[static_cast<size_t>(pick(3))];
        const int64_t date = pick(4);  // ties of date as well as of score
        if (pick(20) == 0) ++week;
        // Two cases in five replace on the main board; one each goes to a weekly upload, an admin
        // put and a delete.
        switch (pick(5)) {
            case 0:
            case 1: {
                const int32_t rank = SubmitOk(*store_, Plain(kMain, user, name, score(), date));
                EXPECT_EQ(rank, place(kMain, user)) << "step " << step;
                break;
            }
            case 2: {
                const int32_t rank = SubmitOk(
                    *store_, Plain(kWeekly, user, name, score(), date, WritePolicy::KeepBest, "w", week));
                // When a kept-best upload loses to the stored score, the rank returned must be
                // that of the entry that stayed, which is what place finds.
                EXPECT_EQ(rank, place(kWeekly, user)) << "step " << step;
                break;
            }
            case 3:
                ASSERT_TRUE(store_
                                ->PutEntry(kMain, ScoreEntry{.userName = name,
                                                             .score = score(),
                                                             .dateMs = date,
                                                             .extra = "",
                                                             .rank = 0,
                                                             .userId = user})
                                .ok());
                break;
            // The chosen user may have no entry; the delete must succeed either way, so only ok()
            // is checked.
            default: ASSERT_TRUE(store_->DeleteEntry(kMain, user).ok()); break;
        }
        // The checks after uploads stop at the uploading user, and puts and deletes have none, so
        // every 25 steps both boards are walked to the end.
        if (step % 25 == 0) {
            place(kMain, "");
            place(kWeekly, "");
            for (const std::string& filter : names) {
                auto listed =
                    store_->Fetch(FetchQuery{.boardKey = kMain, .skip = 0, .take = 100, .userName = filter});
                ASSERT_TRUE(listed.ok()) << listed.error;
                // A filtered listing must still carry whole-board ranks, so each one is compared
                // with the place in the unfiltered board.
                for (const ScoreEntry& e : *listed.value) EXPECT_EQ(e.rank, place(kMain, e.userId)) << filter;
            }
        }
    }
}

// Eight threads with 25 uploads each write two boards per upload, so a lost or half-applied write
// shows in the counts read afterwards.
TEST_P(ScoreStoreConformance, ConcurrentUploadsAreAllKept) {
    constexpr int kThreads = 8;
    constexpr int kEach = 25;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                char buffer[65];
                // Writes the number as 64 hexadecimal digits plus the terminator. Since i stays
                // below 1000, t * 1000 + i is unique: thread 7, upload 24 gives 7024, which ends
                // in 1b70.
                std::snprintf(buffer, sizeof buffer, "%064x", t * 1000 + i);
                // The scores t * kEach + i run from 0 to 199 without a repeat, so the highest one
                // is known in advance.
                Upload upload{
                    .userId = buffer,
                    .userName = "p",
                    .score = t * kEach + i,
                    .dateMs = i,
                    .writes = {
                        BoardWrite{
                            .boardKey = kMain, .policy = WritePolicy::Replace, .extra = {}, .period = 0},
                        BoardWrite{.boardKey = kAllTime,
                                   .policy = WritePolicy::KeepBest,
                                   .extra = {},
                                   .period = 0}}};
                auto result = store_->Submit(upload);
                // Threads only count failures, including a rank below 1, and the main thread
                // asserts on the total after the joins. The value is read only when the result is
                // ok.
                if (!result.ok() || *result.value < 1) ++failures;
            }
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    auto main =
        store_->Fetch(FetchQuery{.boardKey = kMain, .skip = 0, .take = 100, .userName = std::nullopt});
    auto rest =
        store_->Fetch(FetchQuery{.boardKey = kAllTime, .skip = 100, .take = 100, .userName = std::nullopt});
    ASSERT_TRUE(main.ok() && rest.ok());
    // Of the 8 * 25 = 200 entries the first 100 were skipped, so exactly 100 must remain; a lost
    // upload would leave fewer.
    EXPECT_EQ(rest.value->size(), static_cast<size_t>(kThreads * kEach - 100));
    ASSERT_EQ(main.value->size(), 100u);
    // The top score belongs to the last upload of the last thread: 7 * 25 + 24 = 199.
    EXPECT_EQ(main.value->front().score, kThreads * kEach - 1);
}

}  // namespace
}  // namespace leaderboard::server::testing
