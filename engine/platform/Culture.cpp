#include "engine/platform/Culture.hpp"

#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace engine::Culture {
namespace {

// printf writes the exact decimal expansion of a long double, so the digits stay right far
// beyond what an integer type holds.
std::string PrintfLongDouble(const char* format, long double value) {
    int size = std::snprintf(nullptr, 0, format, value);
    std::vector<char> buffer(static_cast<size_t>(size) + 1);
    std::snprintf(buffer.data(), buffer.size(), format, value);
    return std::string(buffer.data(), static_cast<size_t>(size));
}

std::chrono::sys_days ToDays(const LocalDate& date) {
    using namespace std::chrono;
    year_month_day ymd{year{date.year}, month{static_cast<unsigned>(date.month)},
                       day{static_cast<unsigned>(date.day)}};
    assert(ymd.ok() && "WeekOfYear needs a valid date");
    return sys_days{ymd};
}

// The upper case of valid UTF-16 text under `locale`, appended as UTF-8.
void AppendUpper(std::string& out, const std::u16string& text, const char* locale) {
    if (text.empty()) return;
    UErrorCode status = U_ZERO_ERROR;
    std::u16string upper(text.size() + 8, u'\0');
    int32_t length = u_strToUpper(upper.data(), static_cast<int32_t>(upper.size()), text.data(),
                                  static_cast<int32_t>(text.size()), locale, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {  // full mappings can lengthen the text ("ß" to "SS")
        status = U_ZERO_ERROR;
        upper.resize(static_cast<size_t>(length));
        length = u_strToUpper(upper.data(), length, text.data(), static_cast<int32_t>(text.size()), locale,
                              &status);
    }
    if (U_FAILURE(status)) {
        upper = text;
        length = static_cast<int32_t>(text.size());
    }
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U16_NEXT(upper.data(), i, length, c);
        char bytes[U8_MAX_LENGTH];
        int32_t n = 0;
        U8_APPEND_UNSAFE(bytes, n, c);  // ICU's output is valid UTF-16
        out.append(bytes, static_cast<size_t>(n));
    }
}

}  // namespace

std::string FormatN0(long double amount) {
    if (std::isnan(amount)) return "NaN";
    if (std::isinf(amount)) return amount < 0 ? "-∞" : "∞";
    long double rounded = std::roundl(amount);  // halves away from zero
    std::string digits = PrintfLongDouble("%.0Lf", std::fabs(rounded));
    std::string text;
    // -0.4 rounds to -0, which is written "0".
    if (rounded < 0) text += '-';
    size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    text.append(digits, 0, lead);
    for (size_t i = lead; i < digits.size(); i += 3) {
        text += '.';
        text.append(digits, i, 3);
    }
    return text;
}

long double FloatToDecimal7(float value) {
    if (value == 0.0f || !std::isfinite(value)) return value;
    // printf rounds the exact binary value to 7 significant digits, ties to even in the default
    // rounding mode; reading that text back gives the nearest long double to the decimal.
    std::string text = PrintfLongDouble("%.6Le", static_cast<long double>(value));
    return std::strtold(text.c_str(), nullptr);
}

namespace {
std::function<std::time_t()>& Clock() {
    static std::function<std::time_t()> clock;
    return clock;
}
}  // namespace

std::time_t Now() { return Clock() ? Clock()() : std::time(nullptr); }

void SetClock(std::function<std::time_t()> clock) { Clock() = std::move(clock); }

LocalDate TodayLocal() { return LocalDateAt(Now()); }

LocalDate LocalDateAt(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    return LocalDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

int WeekOfYear(const LocalDate& date) {
    using namespace std::chrono;
    sys_days day = ToDays(date);
    sys_days firstOfYear = sys_days{year{date.year} / January / 1};
    int dayOfYear = static_cast<int>((day - firstOfYear).count());
    int firstWeekday = static_cast<int>(weekday{firstOfYear}.c_encoding());  // Sunday 0 .. Saturday 6
    // Days from 1 January to the first Monday on or after it.
    int offset = (1 - firstWeekday + 14) % 7;
    // 1 January on a Tuesday, Wednesday or Thursday: its week, begun in December, is week 1.
    if (offset >= 4) offset -= 7;
    if (dayOfYear - offset >= 0) return (dayOfYear - offset) / 7 + 1;
    // 1 to 3 January before the first week: still the last week of the year before.
    return WeekOfYear(LocalDate{date.year - 1, 12, 31});
}

std::string CurrentLocale() {
    const char* name = nullptr;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value && *value) {
            name = value;
            break;
        }
    }
    if (!name) return {};
    std::string locale = name;
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale == "C" || locale == "POSIX") return {};
    return locale;
}

std::string ToUpper(std::string_view utf8) { return ToUpper(utf8, CurrentLocale()); }

std::string ToUpper(std::string_view utf8, const std::string& locale) {
    std::string out;
    out.reserve(utf8.size());
    std::u16string run;  // valid text since the last malformed byte
    const auto length = static_cast<int32_t>(utf8.size());
    for (int32_t i = 0; i < length;) {
        const int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(utf8.data(), i, length, c);
        if (c < 0) {
            AppendUpper(out, run, locale.c_str());
            run.clear();
            out.append(utf8.substr(static_cast<size_t>(start), static_cast<size_t>(i - start)));
            continue;
        }
        char16_t units[2];
        int32_t n = 0;
        U16_APPEND_UNSAFE(units, n, c);
        run.append(units, static_cast<size_t>(n));
    }
    AppendUpper(out, run, locale.c_str());
    return out;
}

std::string FormatInteger(long long value) { return std::to_string(value); }

}  // namespace engine::Culture
