#include "engine/platform/Culture.hpp"

#include <cassert>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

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

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The upper case of a code point from U+0080 to U+00FF; the code point itself when it has none.
char32_t UpperLatin1(char32_t code) {
    if (code == 0xB5) return 0x039C;  // micro sign -> Greek capital mu
    if (code == 0xFF) return 0x0178;  // y with diaeresis -> its capital, outside Latin-1
    if (code >= 0xE0 && code <= 0xFE && code != 0xF7) return code - 0x20;  // 0xF7 is the division sign
    return code;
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

LocalDate TodayLocal() { return LocalDateAt(std::time(nullptr)); }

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

std::string ToUpper(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned char byte = static_cast<unsigned char>(utf8[i]);
        if (byte >= 'a' && byte <= 'z') {
            out += static_cast<char>(byte - ('a' - 'A'));
            continue;
        }
        // Latin-1 letters are two bytes: C2 or C3, then a continuation byte.
        if ((byte == 0xC2 || byte == 0xC3) && i + 1 < utf8.size()) {
            unsigned char next = static_cast<unsigned char>(utf8[i + 1]);
            if ((next & 0xC0) == 0x80) {
                char32_t code = (static_cast<char32_t>(byte & 0x1F) << 6) | (next & 0x3F);
                AppendUtf8(out, UpperLatin1(code));
                ++i;
                continue;
            }
        }
        out += static_cast<char>(byte);
    }
    return out;
}

std::string FormatInteger(long long value) { return std::to_string(value); }

}  // namespace engine::Culture
