#pragma once
// The player's culture: how numbers, dates and upper case come out. The game is Indonesian, so
// money is always written the "id-ID" way whatever the device's locale; the calendar is the
// Gregorian one of the device's local time zone.
#include <ctime>
#include <functional>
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

// The instant the game reads as now, in seconds since 1970 (UTC): the system clock, unless a
// test has set a clock of its own with SetClock.
std::time_t Now();
// Replaces the clock Now reads (tests fake the date with it); an empty function restores the
// system clock. Main thread only, like every reader of the date.
void SetClock(std::function<std::time_t()> clock);

// The device's current date (Now) in its local time zone (TZ applied).
LocalDate TodayLocal();
// The local date at the instant `when`; TodayLocal is this at the current time.
LocalDate LocalDateAt(std::time_t when);

// Week of the year, 1 to 53, for a valid Gregorian date: weeks begin on Monday and week 1 is
// the first week with at least four days in the year. Unlike ISO 8601 the count never moves
// into the next year: the late-December days of a week whose Thursday falls in January are
// week 53 of the old year, and 1 to 3 January before the first Monday-based week 1 keep the
// week number of 31 December of the year before.
int WeekOfYear(const LocalDate& date);

// The device's culture as an ICU locale name ("tr_TR", "id_ID", "" for the root locale), from
// LC_ALL, else LC_CTYPE, else LANG, without the encoding and modifier ("tr_TR.UTF-8@x" gives
// "tr_TR"); "C", "POSIX" and an unset environment give the root locale.
std::string CurrentLocale();

// `utf8` upper-cased for display and comparison by the rules of the device's culture
// (CurrentLocale): every script with case (Latin, Greek, Cyrillic, Armenian...), with the
// full mappings ("ß" gives "SS") and the locale's own ("i" gives "İ" in Turkish and Azeri).
// Malformed bytes are kept as they are, and the text between them is mapped on its own.
std::string ToUpper(std::string_view utf8);
// The same by the rules of `locale` (an ICU locale name; "" for the root locale).
std::string ToUpper(std::string_view utf8, const std::string& locale);

// `value` in plain digits with a leading "-" for negatives and no grouping, as counters show it.
std::string FormatInteger(long long value);

}  // namespace engine::Culture
