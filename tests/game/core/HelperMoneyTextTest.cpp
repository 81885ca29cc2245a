// Rupiah money text: "." between groups of three, no decimals, halves away from zero, a
// leading "-" for negatives; a float first keeps 7 significant digits (half to even).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "game/core/Helper.hpp"

namespace {

// Feeds three tables of amounts to Helper::TurnToIDRValue, one table per argument type, because
// the type decides how an amount is rounded before its digits are grouped. Each row becomes a test
// of its own, so one wrong text does not hide the others.
struct IntCase {
    int32_t amount;
    const char* text;
};

class MoneyTextInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(MoneyTextInt, GroupsTheDigitsByThree) {
    EXPECT_EQ(Helper::TurnToIDRValue(GetParam().amount), GetParam().text);
}

// 999 and 1000 lie on either side of the first separator, and -999999 shows that the sign is not
// counted as a digit, which would give "-.999.999". The smallest int32_t has no positive
// counterpart in 32 bits, so negating it as an int32_t would overflow.
INSTANTIATE_TEST_SUITE_P(Amounts, MoneyTextInt,
                         ::testing::Values(IntCase{0, "0"}, IntCase{7, "7"}, IntCase{999, "999"},
                                           IntCase{1000, "1.000"}, IntCase{1005, "1.005"},
                                           IntCase{6003, "6.003"}, IntCase{100000, "100.000"},
                                           IntCase{1500000, "1.500.000"}, IntCase{-1, "-1"},
                                           IntCase{-2500, "-2.500"}, IntCase{-999999, "-999.999"},
                                           IntCase{std::numeric_limits<int32_t>::max(), "2.147.483.647"},
                                           IntCase{std::numeric_limits<int32_t>::min(), "-2.147.483.648"}));

struct FloatCase {
    float amount;
    const char* text;
};

class MoneyTextFloat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(MoneyTextFloat, KeepsSevenSignificantDigitsThenRoundsToWhole) {
    EXPECT_EQ(Helper::TurnToIDRValue(GetParam().amount), GetParam().text);
}

// 1234567.5 and 1234568.5 both become 1234568 in the first rounding, so no half is left for the
// second. 1234.5 has only five digits, passes the first unchanged and becomes 1235 in the second.
INSTANTIATE_TEST_SUITE_P(
    Amounts, MoneyTextFloat,
    ::testing::Values(FloatCase{12345678.0f, "12.345.680"},  // 7 digits: 1.234568E7
                      FloatCase{1234.5f, "1.235"},           // the half goes away from zero
                      FloatCase{-1234.5f, "-1.235"}, FloatCase{2.5f, "3"}, FloatCase{0.4f, "0"},
                      FloatCase{1234568.5f, "1.234.568"},  // the 7th digit, half to even, comes first
                      FloatCase{1234567.5f, "1.234.568"}, FloatCase{16777216.0f, "16.777.220"},
                      FloatCase{-2500.0f, "-2.500"}));

struct DecimalCase {
    long double amount;
    const char* text;
};

class MoneyTextDecimal : public ::testing::TestWithParam<DecimalCase> {};

TEST_P(MoneyTextDecimal, RoundsHalvesAwayFromZero) {
    EXPECT_EQ(Helper::TurnToIDRValue(GetParam().amount), GetParam().text);
}

// The 1234568.5 that ends in 568 as a float ends in 569 here, as no seven-digit step comes first.
// 999.5 becomes 1000 and gains a separator, so rounding has to precede grouping; -0.4 becomes zero
// and loses its sign.
INSTANTIATE_TEST_SUITE_P(Amounts, MoneyTextDecimal,
                         ::testing::Values(DecimalCase{1234.5L, "1.235"}, DecimalCase{-1234.5L, "-1.235"},
                                           DecimalCase{1234568.5L, "1.234.569"}, DecimalCase{2.5L, "3"},
                                           DecimalCase{1234.49L, "1.234"}, DecimalCase{0.5L, "1"},
                                           DecimalCase{-0.4L, "0"}, DecimalCase{999.5L, "1.000"},
                                           DecimalCase{1500000.0L, "1.500.000"}));

}  // namespace
