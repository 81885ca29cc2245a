#pragma once
// Noon of a calendar day in the process's local time zone, for tests that fake the date the
// game sees (engine::Culture::SetClock): noon stays on its day across any daylight saving shift.
#include <ctime>

namespace testing_support {

inline std::time_t LocalNoon(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

}  // namespace testing_support
