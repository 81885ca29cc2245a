#pragma once
// The player's culture: how numbers, dates and upper case come out. The game is Indonesian, so
// money is always written the "id-ID" way whatever the device's locale; the calendar is the
// Gregorian one of the device's local time zone.
#include <ctime>
#include <string>
#include <string_view>

namespace engine::Culture {

// `amount` as "id-ID" writes it with format N0: rounded to a whole number with halves away
// from zero, "." between groups of three digits, no decimals, "-" in front when the rounded
// amount is negative (so -0.4 gives "0"). Exact for every whole amount a long double holds
// exactly (all 64-bit integers); non-finite amounts give "NaN", "∞" or "-∞".
std::string FormatN0(long double amount);

// `value` as a decimal of at most 7 significant digits, the 7th rounded half to even
// (12345678.0f gives 12345680): what the float becomes before it is formatted as money.
long double FloatToDecimal7(float value);

struct LocalDate {
    int year;
    int month;  // 1 to 12
    int day;    // 1 to 31
};

// The device's current date in its local time zone (TZ applied).
LocalDate TodayLocal();
// The local date at the instant `when`; TodayLocal is this at the current time.
LocalDate LocalDateAt(std::time_t when);

// Week of the year, 1 to 53, for a valid Gregorian date: weeks begin on Monday and week 1 is
// the first week with at least four days in the year. Unlike ISO 8601 the count never moves
// into the next year: the late-December days of a week whose Thursday falls in January are
// week 53 of the old year, and 1 to 3 January before the first Monday-based week 1 keep the
// week number of 31 December of the year before.
int WeekOfYear(const LocalDate& date);

// `utf8` upper-cased for display and comparison: ASCII letters and the letters of the Latin-1
// supplement (é to É, ÿ to Ÿ, µ to Μ). ß, which has no single upper-case letter, and every
// other byte, valid UTF-8 or not, are left as they are.
std::string ToUpper(std::string_view utf8);

// `value` in plain digits with a leading "-" for negatives and no grouping, as counters show it.
std::string FormatInteger(long long value);

}  // namespace engine::Culture
