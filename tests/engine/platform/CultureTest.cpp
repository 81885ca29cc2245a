#include "engine/platform/Culture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "support/ScopedEnv.hpp"

namespace {

namespace Culture = engine::Culture;
using Culture::LocalDate;

TEST(CultureFormatN0, WritesIndonesianGroupsRoundingHalvesAwayFromZero) {
    struct Case {
        long double amount;
        const char* text;
    };
    const std::vector<Case> cases = {
        {0, "0"},
        {999, "999"},
        {1000, "1.000"},
        {1005, "1.005"},
        {100000, "100.000"},
        {1500000, "1.500.000"},
        {-2500, "-2.500"},
        {-999, "-999"},
        {2147483647, "2.147.483.647"},
        {static_cast<long double>(INT32_MIN), "-2.147.483.648"},
        {1234.5L, "1.235"},
        {-1234.5L, "-1.235"},
        {1234.49L, "1.234"},
        {999.5L, "1.000"},
        {0.5L, "1"},
        {-0.5L, "-1"},
        {-0.4L, "0"},
        {1e18L, "1.000.000.000.000.000.000"},
        {-999999999999999999.0L, "-999.999.999.999.999.999"},
        {static_cast<long double>(INT64_MIN), "-9.223.372.036.854.775.808"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Culture::FormatN0(c.amount), c.text) << static_cast<double>(c.amount);
}

TEST(CultureFloatToDecimal7, KeepsSevenSignificantDigitsRoundingHalfToEven) {
    struct Case {
        float value;
        const char* text;
    };
    const std::vector<Case> cases = {
        {12345678.0f, "12.345.680"},
        {123456789.0f, "123.456.800"},  // the float holds 123456792
        {16777215.0f, "16.777.220"},    // 1677721|5: a tie, rounded to the even 2
        {16777205.0f, "16.777.200"},    // 1677720|5: a tie, the 0 is already even
        {-12345678.0f, "-12.345.680"},
        {1e10f, "10.000.000.000"},
        {1234.5f, "1.235"},
        {2.5f, "3"},
        {0.5f, "1"},
        {0.0f, "0"},
        {6003.0f, "6.003"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Culture::FormatN0(Culture::FloatToDecimal7(c.value)), c.text) << c.value;

    // The float's binary noise beyond seven digits is gone, not merely widened.
    EXPECT_EQ(Culture::FloatToDecimal7(0.1f), 0.1L);
    EXPECT_EQ(Culture::FloatToDecimal7(12345678.0f), 12345680.0L);
}

struct WeekCase {
    LocalDate first;
    int days;  // consecutive days from `first` sharing the week
    int week;
};

LocalDate AddDays(const LocalDate& date, int days) {
    using namespace std::chrono;
    year_month_day ymd{sys_days{year{date.year} / month{static_cast<unsigned>(date.month)} /
                                day{static_cast<unsigned>(date.day)}} +
                       std::chrono::days{days}};
    return LocalDate{static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
                     static_cast<int>(static_cast<unsigned>(ymd.day()))};
}

TEST(CultureWeekOfYear, YearBoundariesCountAsTheGameDoes) {
    const std::vector<WeekCase> cases = {
        {{2024, 12, 23}, 7, 52},  // Monday to Sunday
        {{2024, 12, 30}, 2, 53},  // Monday, Tuesday: ISO 8601 says week 1
        {{2025, 1, 1}, 5, 1},     // Wednesday to Sunday
        {{2025, 1, 6}, 1, 2},     // Monday
        {{2025, 12, 29}, 3, 53},  // Monday to Wednesday
        {{2026, 1, 1}, 1, 1},     // Thursday
        {{2027, 1, 1}, 3, 53},    // Friday to Sunday: the last week of 2026
        {{2027, 1, 4}, 1, 1},     // Monday
        {{2022, 1, 1}, 2, 52},    // Saturday, Sunday: the last week of 2021
        {{2020, 12, 31}, 1, 53},  // Thursday: ISO agrees
        {{2021, 1, 1}, 3, 53},    // Friday to Sunday: still the last week of 2020
        {{2021, 1, 4}, 1, 1},
    };
    for (const WeekCase& c : cases) {
        for (int i = 0; i < c.days; ++i) {
            LocalDate date = AddDays(c.first, i);
            EXPECT_EQ(Culture::WeekOfYear(date), c.week) << date.year << "-" << date.month << "-" << date.day;
        }
    }
}

int IsoWeek(const LocalDate& date) {
    using namespace std::chrono;
    sys_days day{year{date.year} / month{static_cast<unsigned>(date.month)} /
                 std::chrono::day{static_cast<unsigned>(date.day)}};
    std::tm tm{};
    tm.tm_year = date.year - 1900;
    tm.tm_mon = date.month - 1;
    tm.tm_mday = date.day;
    tm.tm_wday = static_cast<int>(weekday{day}.c_encoding());
    tm.tm_yday = static_cast<int>((day - sys_days{year{date.year} / January / 1}).count());
    char text[8];
    std::strftime(text, sizeof text, "%V", &tm);
    return std::atoi(text);
}

TEST(CultureWeekOfYear, AgreesWithIsoExceptForLateDecemberWeekOne) {
    // The C library's ISO week is an independent reference: the two counts may differ only on
    // the December days that ISO already gives to week 1, which here stay in week 53.
    int disagreements = 0;
    for (LocalDate date{1990, 1, 1}; date.year < 2061; date = AddDays(date, 1)) {
        int iso = IsoWeek(date);
        int expected = (date.month == 12 && iso == 1) ? 53 : iso;
        int week = Culture::WeekOfYear(date);
        if (week != expected) {
            ADD_FAILURE() << date.year << "-" << date.month << "-" << date.day << ": " << week << ", ISO "
                          << iso;
            if (++disagreements > 10) break;
        }
    }
}

// Sets the time zone for the life of the guard.
// The device's time zone for one scope.
class TimeZone {
public:
    explicit TimeZone(const char* tz) {
        variable_.emplace("TZ", tz);
        tzset();
    }
    ~TimeZone() {
        variable_.reset();  // the old zone back before the C library reads it again
        tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    std::optional<testing_support::ScopedEnv> variable_;
};

TEST(CultureLocalDate, FollowsTheDeviceTimeZone) {
    using namespace std::chrono;
    // Sunday 5 January 2025, 17:30 UTC: already Monday 00:30 in Jakarta (UTC+7), so a new week.
    std::time_t instant = system_clock::to_time_t(sys_days{2025y / January / 5} + 17h + 30min);
    {
        TimeZone utc("UTC0");
        LocalDate date = Culture::LocalDateAt(instant);
        EXPECT_EQ(date.year, 2025);
        EXPECT_EQ(date.month, 1);
        EXPECT_EQ(date.day, 5);
        EXPECT_EQ(Culture::WeekOfYear(date), 1);
    }
    {
        TimeZone jakarta("WIB-7");  // POSIX form: seven hours east of UTC
        LocalDate date = Culture::LocalDateAt(instant);
        EXPECT_EQ(date.day, 6);
        EXPECT_EQ(Culture::WeekOfYear(date), 2);
    }
    {
        TimeZone hawaii("HST10");  // ten hours west: still Sunday morning
        EXPECT_EQ(Culture::LocalDateAt(instant).day, 5);
    }
}

TEST(CultureToUpper, UpperCasesEveryScriptByTheLocalesRules) {
    struct Case {
        const char* locale;
        const char* in;
        const char* out;
    };
    // Valid text is written with universal character names (stored as UTF-8); broken
    // sequences with raw bytes.
    const std::vector<Case> cases = {
        {"", "", ""},
        {"id_ID", "es gabus", "ES GABUS"},
        {"id_ID", "Gelas Plastik 2", "GELAS PLASTIK 2"},
        {"id_ID", "  spasi  ", "  SPASI  "},
        {"id_ID", "\u010Daj kotak", "\u010CAJ KOTAK"},  // čaj kotak
        {"", "caf\u00E9 cr\u00E8me \u00F6l \u00F1", "CAF\u00C9 CR\u00C8ME \u00D6L \u00D1"},
        {"", "\u00FF", "\u0178"},              // its capital lies outside Latin-1
        {"", "\u00B5", "\u039C"},              // micro sign -> Greek capital mu
        {"de_DE", "stra\u00DFe", "STRASSE"},   // sharp s becomes two letters
        {"", "\u00D7\u00F7", "\u00D7\u00F7"},  // multiplication and division signs
        {"ru_RU", "\u0447\u0430\u0439 \u0451\u0436", "\u0427\u0410\u0419 \u0401\u0416"},  // чай ёж
        {"tr_TR", "istanbul \u0131", "\u0130STANBUL I"},  // dotted İ, dotless ı -> I
        {"en_US", "istanbul", "ISTANBUL"},
        {"", "\u0101\u0301", "\u0100\u0301"},  // a combining accent stays on its letter
        {"", "a\xC3", "A\xC3"},                // a lead byte cut off at the end
        {"", "\xC3!a", "\xC3!A"},              // a lead byte without its continuation
        {"", "\xA9x\u010D", "\xA9X\u010C"},    // a stray continuation byte
    };
    for (const Case& c : cases) EXPECT_EQ(Culture::ToUpper(c.in, c.locale), c.out) << c.locale << " " << c.in;
}

TEST(CultureToUpper, FollowsTheDevicesLocale) {
    struct Case {
        const char* lcAll;
        const char* lang;
        const char* locale;
    };
    const std::vector<Case> cases = {
        {"tr_TR.UTF-8", "en_US.UTF-8", "tr_TR"},
        {"", "tr_TR.UTF-8@euro", "tr_TR"},
        {"", "C.UTF-8", ""},
        {"POSIX", "tr_TR", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        auto value = [](const char* v) { return *v ? std::optional<std::string>(v) : std::nullopt; };
        testing_support::ScopedEnv all("LC_ALL", value(c.lcAll)), ctype("LC_CTYPE", std::nullopt),
            lang("LANG", value(c.lang));
        EXPECT_EQ(Culture::CurrentLocale(), c.locale) << c.lcAll << " " << c.lang;
        EXPECT_EQ(Culture::ToUpper("i"), std::string(c.locale) == "tr_TR" ? "\u0130" : "I") << c.lang;
    }
}

TEST(CultureFormatInteger, WritesPlainDigits) {
    EXPECT_EQ(Culture::FormatInteger(0), "0");
    EXPECT_EQ(Culture::FormatInteger(60), "60");
    EXPECT_EQ(Culture::FormatInteger(1234567), "1234567");
    EXPECT_EQ(Culture::FormatInteger(-5), "-5");
    EXPECT_EQ(Culture::FormatInteger(LLONG_MIN), "-9223372036854775808");
}

}  // namespace
