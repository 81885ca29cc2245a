/*
 * Pins down how the store ranks, replaces, filters, pages and reloads entries, working on a real
 * database file in a temporary directory. The fixture opens a new store for a test, Put uploads
 * into it, Get fetches a page, and NamesAndRanks flattens the page into strings such as "top:1"
 * for comparison. Time reaches the store as plain numbers, the upload's date and the fetch's now,
 * so the period tests do not depend on the system clock. A separate suite at the end opens paths
 * that cannot hold a store.
 */
#include "leaderboard/LeaderboardStore.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "tests/leaderboard/TempDir.hpp"

namespace leaderboard {
namespace {

using namespace std::chrono;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::TempDir;

constexpr const char* kBoard = "board-a";

// Seconds since the Unix epoch, in UTC. The time is added to midnight, so hours{24} - seconds{1}
// gives 23:59:59. The result is unsigned: a day before 1970 would wrap to a huge value.
uint64_t At(sys_days day, seconds time = seconds{0}) {
    return static_cast<uint64_t>(duration_cast<seconds>((day + time).time_since_epoch()).count());
}

// Noon in the middle of a week and of a month leaves room for uploads on both sides of it within
// the same period.
const uint64_t kNow = At(sys_days{2027y / March / 17}, hours{12});  // a Wednesday

// "name:rank" for each entry, so that order and ranks read at a glance.
std::vector<std::string> NamesAndRanks(const std::vector<LeaderboardEntry>& entries) {
    std::vector<std::string> out;
    out.reserve(entries.size());
    for (const auto& e : entries) out.push_back(e.userName + ":" + std::to_string(e.rank));
    return out;
}

class LeaderboardStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        store = LeaderboardStore::Open(dir.Path() / "leaderboard.db", &error);
        ASSERT_TRUE(store) << error;
    }

    void Put(const std::string& userId, const std::string& name, int32_t score, uint64_t date,
             const std::string& extra = "", const char* board = kBoard) {
        std::string error;
        // A failed ASSERT leaves Put but not the calling test, which goes on without the entry.
        ASSERT_TRUE(store->Upsert(board, userId, name, score, extra, date, &error)) << error;
    }

    std::vector<LeaderboardEntry> Get(const LeaderboardQuery& query = {}, uint64_t now = kNow,
                                      const char* board = kBoard) {
        std::string error;
        auto entries = store->Fetch(board, query, now, &error);
        // Get returns a value, so it cannot use ASSERT. A failed fetch is recorded and then read
        // as an empty page, so a test that expects an empty page still fails on an error.
        EXPECT_TRUE(entries) << error;
        return entries.value_or(std::vector<LeaderboardEntry>{});
    }

    // Declared before store and so destroyed after it.
    TempDir dir;
    std::unique_ptr<LeaderboardStore> store;
};

TEST_F(LeaderboardStoreTest, OrdersByScoreThenEarlierDateAndRanksFromOne) {
    Put("u1", "low", 10, 100);
    // Of the two scores of 50 the later one goes in first and under the smaller user id, so
    // neither insertion order nor id order gives the expected result.
    Put("u2", "late", 50, 300);
    Put("u3", "early", 50, 200);
    Put("u4", "top", 90, 400);
    Put("u5", "negative", -5, 50);
    auto entries = Get();
    EXPECT_THAT(NamesAndRanks(entries), ElementsAre("top:1", "early:2", "late:3", "low:4", "negative:5"));
    EXPECT_EQ(entries[1].score, 50);
    EXPECT_EQ(entries[1].date, 200u);
    EXPECT_EQ(entries[1].userId, "u3");
}

// Identity is the user id, not the name: u1 comes back renamed and drops from 500 to 200, below
// Budi's 300.
TEST_F(LeaderboardStoreTest, KeepsOneEntryPerIdentityAndTheNewestUploadReplacesIt) {
    Put("u1", "Ani", 500, 100, "6");
    Put("u2", "Budi", 300, 100);
    Put("u1", "Ani Baru", 200, 150, "7");  // a lower score still replaces the entry
    auto entries = Get();
    ASSERT_THAT(NamesAndRanks(entries), ElementsAre("Budi:1", "Ani Baru:2"));
    EXPECT_EQ(entries[1].userId, "u1");
    EXPECT_EQ(entries[1].score, 200);
    EXPECT_EQ(entries[1].date, 150u);
    EXPECT_EQ(entries[1].extra, "7");
}

// The same user id holds an independent score on two boards. A board without entries reads as an
// empty page, not as an error, which Get would report.
TEST_F(LeaderboardStoreTest, BoardsAreSeparate) {
    Put("u1", "Ani", 500, 100, "", "board-a");
    Put("u1", "Ani", 100, 100, "", "board-b");
    Put("u2", "Budi", 300, 100, "", "board-b");
    EXPECT_THAT(NamesAndRanks(Get({}, kNow, "board-a")), ElementsAre("Ani:1"));
    EXPECT_THAT(NamesAndRanks(Get({}, kNow, "board-b")), ElementsAre("Budi:1", "Ani:2"));
    EXPECT_TRUE(Get({}, kNow, "board-c").empty());
}

TEST_F(LeaderboardStoreTest, SkipAndTakePageTheBoardWithoutRenumbering) {
    // Scores run from 99 down to 95, so p1 has rank 1 and p5 rank 5. Skip 2 and take 2 gives p3:3
    // and p4:4, not ranks 1 and 2. A skip past the end gives an empty page, and a negative skip
    // counts as 0.
    for (int i = 1; i <= 5; ++i) Put("u" + std::to_string(i), "p" + std::to_string(i), 100 - i, 10);
    struct Case {
        int32_t skip, take;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {0, 20, {"p1:1", "p2:2", "p3:3", "p4:4", "p5:5"}},
        {0, 2, {"p1:1", "p2:2"}},
        {2, 2, {"p3:3", "p4:4"}},
        {4, 10, {"p5:5"}},
        {5, 10, {}},
        {0, 0, {}},
        {0, -1, {}},  // a negative take is no "unlimited"
        {-3, 1, {"p1:1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("skip " + std::to_string(c.skip) + " take " + std::to_string(c.take));
        EXPECT_EQ(NamesAndRanks(Get({.skip = c.skip, .take = c.take})), c.expected);
    }
}

// Ranking comes first, then the name filter, then paging: Budi holds ranks 2 and 4, and a skip of
// 1 passes over the first match, not over the board's first row. An empty name is a filter that
// matches nobody here, unlike a query without a name.
TEST_F(LeaderboardStoreTest, UserNameFilterIsExactAndKeepsBoardRanks) {
    Put("u1", "Ani", 900, 10);
    Put("u2", "Budi", 800, 10);
    Put("u3", "ani", 700, 10);
    Put("u4", "Budi", 600, 10);  // another installation under the same name
    Put("u5", "Budi ", 500, 10);
    EXPECT_THAT(NamesAndRanks(Get({.userName = "Budi"})), ElementsAre("Budi:2", "Budi:4"));
    EXPECT_THAT(NamesAndRanks(Get({.skip = 1, .take = 5, .userName = "Budi"})), ElementsAre("Budi:4"));
    EXPECT_THAT(NamesAndRanks(Get({.userName = "ani"})), ElementsAre("ani:3"));
    EXPECT_TRUE(Get({.userName = "An"}).empty());
    EXPECT_TRUE(Get({.userName = ""}).empty());
}

TEST_F(LeaderboardStoreTest, PeriodsCountUploadsOfTheCurrentUtcDayWeekOrMonth) {
    const sys_days march{2027y / March / 1};
    Put("a", "A", 900, At(march - days{1}, hours{24} - seconds{1}));   // Sun 28 Feb, last second
    Put("b", "B", 800, At(march));                                     // Mon 1 Mar
    Put("c", "C", 700, At(march + days{13}, hours{24} - seconds{1}));  // Sun 14 Mar, last second
    Put("d", "D", 600, At(march + days{14}));                          // Mon 15 Mar
    Put("e", "E", 500, At(march + days{15}, hours{23}));               // Tue 16 Mar
    Put("f", "F", 400, At(march + days{16}));                          // Wed 17 Mar, first second
    Put("g", "G", 300, At(march + days{16}, hours{24} - seconds{1}));  // Wed 17 Mar, last second
    Put("h", "H", 200, At(march + days{17}));                          // Thu 18 Mar
    Put("i", "I", 100, At(march + days{21}));                          // Mon 22 Mar
    Put("j", "J", 50, At(sys_days{2027y / April / 1}));
    struct Case {
        TimePeriod period;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {TimePeriod::AllTime, {"A:1", "B:2", "C:3", "D:4", "E:5", "F:6", "G:7", "H:8", "I:9", "J:10"}},
        {TimePeriod::Today, {"F:1", "G:2"}},
        {TimePeriod::ThisWeek, {"D:1", "E:2", "F:3", "G:4", "H:5"}},
        {TimePeriod::ThisMonth, {"B:1", "C:2", "D:3", "E:4", "F:5", "G:6", "H:7", "I:8"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.period));
        EXPECT_EQ(NamesAndRanks(Get({.period = c.period})), c.expected);
    }
    // Paging and the name filter work on the period's board, with its ranks.
    EXPECT_THAT(NamesAndRanks(Get({.skip = 1, .take = 1, .period = TimePeriod::ThisWeek})),
                ElementsAre("E:2"));
    EXPECT_THAT(NamesAndRanks(Get({.userName = "G", .period = TimePeriod::Today})), ElementsAre("G:2"));
}

// The week of 31 December runs from Monday the 28th to Sunday 3 January, so 1 January is in the
// week but not in the month. The 27th is the reverse case.
TEST_F(LeaderboardStoreTest, WeekAcrossTheTurnOfTheYear) {
    const uint64_t newYearsEve = At(sys_days{2026y / December / 31}, hours{18});  // a Thursday
    Put("a", "SunBefore", 900, At(sys_days{2026y / December / 27}));
    Put("b", "Monday", 800, At(sys_days{2026y / December / 28}));
    Put("c", "NewYear", 700, At(sys_days{2027y / January / 1}));
    EXPECT_THAT(NamesAndRanks(Get({.period = TimePeriod::ThisWeek}, newYearsEve)),
                ElementsAre("Monday:1", "NewYear:2"));
    EXPECT_THAT(NamesAndRanks(Get({.period = TimePeriod::ThisMonth}, newYearsEve)),
                ElementsAre("SunBefore:1", "Monday:2"));
}

TEST_F(LeaderboardStoreTest, SqlMetacharactersAreStoredVerbatim) {
    const std::vector<std::string> names = {"Robert'); DROP TABLE entries;--", "100%", "a_b", "\"q\"",
                                            "x' OR '1'='1"};
    int32_t score = 100;
    for (const auto& name : names) Put(name + "-id", name, score--, 10, name);
    auto entries = Get();
    ASSERT_EQ(entries.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(entries[i].userName, names[i]);
        EXPECT_EQ(entries[i].extra, names[i]);
        EXPECT_EQ(entries[i].userId, names[i] + "-id");
    }
    // Neither LIKE wildcards nor quotes act in the name filter.
    EXPECT_THAT(NamesAndRanks(Get({.userName = "x' OR '1'='1"})), ElementsAre("x' OR '1'='1:5"));
    EXPECT_TRUE(Get({.userName = "a%"}).empty());
}

TEST_F(LeaderboardStoreTest, EntriesSurviveReopening) {
    Put("u1", "Ani", 500, 100, "6");
    // The first store has to go before Open runs. Assigning over it directly would open the file a
    // second time while the first store still existed.
    store.reset();
    store = LeaderboardStore::Open(dir.Path() / "leaderboard.db");
    ASSERT_TRUE(store);
    auto entries = Get();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].userName, "Ani");
    EXPECT_EQ(entries[0].extra, "6");
    EXPECT_EQ(entries[0].score, 500);
}

TEST(LeaderboardStoreOpenTest, FailureNamesTheFileAndTellsADamagedOneFromAnUnreachableOne) {
    TempDir dir;
    std::filesystem::create_directory(dir.Path() / "is-a-directory.db");
    std::ofstream(dir.Path() / "garbage.db") << std::string(4096, 'x');
    struct Case {
        const char* name;
        bool damaged;
    };
    for (const Case& c :
         std::vector<Case>{{"is-a-directory.db", false}, {"missing-dir/x.db", false}, {"garbage.db", true}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        // Starts as the opposite of the expected value, so an Open that leaves the flag unset
        // fails the check below.
        bool damaged = !c.damaged;
        EXPECT_FALSE(LeaderboardStore::Open(dir.Path() / c.name, &error, &damaged));
        EXPECT_THAT(error, HasSubstr((dir.Path() / c.name).string()));
        EXPECT_EQ(damaged, c.damaged);
    }
    // A damaged file is left as it was.
    std::ifstream in(dir.Path() / "garbage.db", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(4096, 'x'));
}

}  // namespace
}  // namespace leaderboard
