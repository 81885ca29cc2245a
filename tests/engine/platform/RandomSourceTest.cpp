/*
 * Checks a seeded random source: repeatable sequences, the bounds of integer and float ranges, and
 * queued values that replace random draws. Several tests run two sources with equal seeds side by
 * side; equal draws afterwards prove that scripting or clearing a script did not advance the
 * underlying sequence.
 */
#include "engine/platform/RandomSource.hpp"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <vector>

namespace {

using engine::RandomSource;

// Mixes the three kinds of draw, so each round adds three values and advances the caller's source.
// A double holds every int and float exactly, which makes comparing the vectors with == sound.
std::vector<double> Draws(RandomSource& random, int count) {
    std::vector<double> out;
    for (int i = 0; i < count; ++i) {
        out.push_back(random.Range(0, 1000));
        out.push_back(random.Range(-5.0f, 5.0f));
        out.push_back(random.Value());
    }
    return out;
}

TEST(RandomSource, SameSeedGivesTheSameSequence) {
    RandomSource a(42);
    RandomSource b(42);
    std::vector<double> first = Draws(a, 50);
    EXPECT_EQ(first, Draws(b, 50));

    RandomSource other(43);
    EXPECT_NE(first, Draws(other, 50));

    a.Seed(42);  // restarts the sequence
    EXPECT_EQ(Draws(a, 50), first);

    // Without an argument the seed is 12345, so even an unseeded source repeats itself.
    RandomSource byDefault;
    RandomSource explicitDefault(12345);
    EXPECT_EQ(Draws(byDefault, 20), Draws(explicitDefault, 20));
}

TEST(RandomSource, IntRangeExcludesItsUpperBound) {
    RandomSource random(7);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(random.Range(0, 1), 0);

    std::set<int> seen;
    for (int i = 0; i < 3000; ++i) {
        int value = random.Range(-2, 2);
        ASSERT_GE(value, -2);
        ASSERT_LT(value, 2);
        seen.insert(value);
    }
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1}));

    for (int i = 0; i < 1000; ++i) {
        // The span of this range is 2^32 - 1, which does not fit in an int; subtracting the bounds
        // as ints would overflow.
        int value = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(value, INT_MAX);
    }
}

TEST(RandomSource, EmptyIntRangeGivesItsMinimum) {
    RandomSource random(7);
    EXPECT_EQ(random.Range(5, 5), 5);
    // Reversed bounds are not swapped: the first argument is returned, 9 here and not 3.
    EXPECT_EQ(random.Range(9, 3), 9);
    EXPECT_EQ(random.Range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(RandomSource, FloatRangeStaysWithinBothBounds) {
    RandomSource random(11);
    for (int i = 0; i < 10000; ++i) {
        float value = random.Range(-1.5f, 2.5f);
        ASSERT_GE(value, -1.5f);
        ASSERT_LE(value, 2.5f);
        float unit = random.Value();
        ASSERT_GE(unit, 0.0f);
        ASSERT_LE(unit, 1.0f);
    }
    EXPECT_EQ(random.Range(3.0f, 3.0f), 3.0f);
    // The span, 6.8e38, is beyond the largest float of about 3.4e38. Computed in float it would
    // become infinite and push the result out of bounds.
    float wide = random.Range(-3.4e38f, 3.4e38f);
    EXPECT_GE(wide, -3.4e38f);
    EXPECT_LE(wide, 3.4e38f);
}

TEST(RandomSource, FloatRangeReachesBothBounds) {
    // Seeds whose early draws land at the very ends of the generator's output; a mapping that
    // kept its results strictly below the top bound would never give 2 here.
    struct Case {
        uint32_t seed;
        int draw;  // index of the draw that lands on the bound
        float bound;
    };
    // `draw` counts from zero, so index 13 is the fourteenth draw. The seeds fit this generator
    // and mapping only; changing either means finding new ones.
    for (const Case& c : {Case{107631, 13, 2.0f}, Case{749894, 3, 1.0f}}) {
        RandomSource random(c.seed);
        float value = 0.0f;
        for (int i = 0; i <= c.draw; ++i) value = random.Range(1.0f, 2.0f);
        EXPECT_EQ(value, c.bound) << "seed " << c.seed;
    }
}

TEST(RandomSource, ScriptedValuesComeFirstAndInOrder) {
    RandomSource random(99);
    RandomSource untouched(99);
    random.Script({2, 0.25, 0.75});
    random.Script({1.9, -3.5});  // queued after the first script
    EXPECT_TRUE(random.HasScript());
    EXPECT_EQ(random.Range(0, 5), 2);
    EXPECT_EQ(random.Range(0.0f, 1.0f), 0.25f);
    EXPECT_EQ(random.Value(), 0.75f);
    EXPECT_EQ(random.Range(0, 3), 1);            // truncated to int
    EXPECT_EQ(random.Range(0.0f, 1.0f), -3.5f);  // floats are returned as given
    EXPECT_FALSE(random.HasScript());
    // Scripted draws consumed nothing of the sequence.
    EXPECT_EQ(Draws(random, 20), Draws(untouched, 20));
}

TEST(RandomSource, EmptyRangeLeavesTheScriptQueued) {
    RandomSource random(99);
    random.Script({4});
    // The empty range is answered before the queue is looked at, so the 4 is still there for the
    // next real draw.
    EXPECT_EQ(random.Range(6, 6), 6);
    EXPECT_TRUE(random.HasScript());
    EXPECT_EQ(random.Range(0, 10), 4);
}

TEST(RandomSource, ClearScriptGoesBackToRandomDraws) {
    RandomSource random(5);
    RandomSource untouched(5);
    random.Script({1, 2, 3});
    random.ClearScript();
    EXPECT_FALSE(random.HasScript());
    EXPECT_EQ(Draws(random, 20), Draws(untouched, 20));
}

TEST(RandomSourceDeathTest, ScriptedIntOutsideTheRangeIsCaughtOrClamped) {
    RandomSource random(1);
    random.Script({7, -4});
    int high = -1;
    int low = -1;
    // In a debug build the statement runs in a child process that must die, so `high` and `low`
    // stay -1 here. With NDEBUG it runs in this process, and 7 and -4 are clamped to the ends of
    // 0..2.
    EXPECT_DEBUG_DEATH(high = random.Range(0, 3), "outside the int range");
    EXPECT_DEBUG_DEATH(low = random.Range(0, 3), "outside the int range");
#ifdef NDEBUG
    EXPECT_EQ(high, 2);
    EXPECT_EQ(low, 0);
#else
    (void)high;
    (void)low;
#endif
}

}  // namespace
