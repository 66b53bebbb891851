// PercentOf and ScaleByPercent: the bar lengths the gauges are known to draw, and agreement of the
// integer emulation with real 80-bit arithmetic where the compiler offers it.
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <ostream>
#include <random>

#include <gtest/gtest.h>

#include "GaugesMy/GaugesMy.h"

namespace {

// Checks the integer arithmetic behind the gauges. PercentOf runs against a table of signs, zero
// wholes and 32-bit overflow. ScaleByPercent is compared first with known results, some of them
// one short of the exact quotient, and then with ScaleByPercentInLongDouble, the reference for
// random, exhaustive and extreme inputs. That last comparison is skipped where long double has no
// 64-bit significand.
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

struct PercentOfCase {
    std::int32_t Part;
    std::int32_t Whole;
    std::int32_t Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints a parameter as "37 of 100" instead
// of raw bytes.
void PrintTo(const PercentOfCase& c, std::ostream* os) { *os << c.Part << " of " << c.Whole; }

class PercentOfTest : public ::testing::TestWithParam<PercentOfCase> {};

TEST_P(PercentOfTest, TruncatesTowardZeroWithoutOverflow) {
    const PercentOfCase& c = GetParam();
    EXPECT_EQ(PercentOf(c.Part, c.Whole), c.Expected) << c.Part << " of " << c.Whole;
}

// For kIntMax of 1, 100 * (2^31 - 1) is 50 * 2^32 - 100, whose low 32 bits read as -100; kIntMin
// of -1 gives 50 * 2^32, which leaves 0. A zero whole must yield 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PercentOfTest,
    testing::Values(PercentOfCase{37, 100, 37}, PercentOfCase{1, 3, 33}, PercentOfCase{2, 3, 66},
                    PercentOfCase{-1, 3, -33}, PercentOfCase{1, -3, -33}, PercentOfCase{-2, -3, 66},
                    PercentOfCase{5, 0, 0}, PercentOfCase{0, 0, 0}, PercentOfCase{0, 7, 0},
                    PercentOfCase{999, 1000, 99},
                    // 100 * Part overflows 32 bits in all of these.
                    PercentOfCase{kIntMax, kIntMax, 100}, PercentOfCase{kIntMin, kIntMax, -100},
                    PercentOfCase{kIntMax, kIntMin, -99}, PercentOfCase{kIntMax / 2, kIntMax, 49},
                    // The quotient itself exceeds 32 bits: its low 32 bits are kept.
                    PercentOfCase{kIntMax, 1, -100}, PercentOfCase{kIntMin, -1, 0}));

// Results that fall one short of floor(Percent * Length / 100) because 0.01 is held slightly low.
const std::map<std::int32_t, std::map<std::int32_t, std::int32_t>> kShortResults = {
    {95, {{20, 18}, {40, 37}, {60, 56}, {80, 75}}},
    {129, {}},
    {20, {{5, 0}, {10, 1}, {15, 2}, {20, 3}, {30, 5}, {40, 7}, {60, 11}, {80, 15}}},
    {130, {{10, 12}, {20, 25}, {30, 38}, {40, 51}, {60, 77}, {80, 103}}},
};

TEST(ScaleByPercentTest, GivesTheKnownBarLengthsForEveryPercent) {
    for (const auto& [Length, Shorts] : kShortResults) {
        for (std::int32_t Percent = 0; Percent <= 100; ++Percent) {
            // 20% of 95 is listed and must give 18, although 1900 / 100 is 19; 21% is not listed,
            // so 1995 / 100 = 19 applies.
            const auto Short = Shorts.find(Percent);
            const std::int32_t Expected = Short != Shorts.end() ? Short->second : Percent * Length / 100;
            EXPECT_EQ(ScaleByPercent(Percent, Length), Expected) << Percent << "% of " << Length;
        }
    }
}

// In the reference arithmetic, 100 times the stored hundredth is (2^70 - 24) * 2^-70. The 64-bit
// values just below 2^70 lie 64 apart, so this rounds to exactly 1; 25, 50 and 75 become exact
// quarters likewise.
TEST(ScaleByPercentTest, ExactQuartersNeverFallShort) {
    for (std::int32_t Length : {1, 4, 95, 129, 130, 1000, 4096, 1 << 20}) {
        for (std::int32_t Percent : {0, 25, 50, 75, 100}) {
            EXPECT_EQ(ScaleByPercent(Percent, Length), static_cast<std::int64_t>(Percent) * Length / 100)
                << Percent << "% of " << Length;
        }
    }
}

TEST(ScaleByPercentTest, SignsAreSymmetricAndTruncateTowardZero) {
    // The first pair is a short case, so the shortfall must mirror too: 18 becomes -18, not -19.
    for (auto [Percent, Length] :
         {std::pair{20, 95}, std::pair{37, 129}, std::pair{33, 7}, std::pair{1, 1}}) {
        const std::int32_t Positive = ScaleByPercent(Percent, Length);
        EXPECT_EQ(ScaleByPercent(-Percent, Length), -Positive);
        EXPECT_EQ(ScaleByPercent(Percent, -Length), -Positive);
        EXPECT_EQ(ScaleByPercent(-Percent, -Length), Positive);
    }
    EXPECT_EQ(ScaleByPercent(-1, 99), 0);  // -0.99 truncates to 0, not -1
}

// The original computation, run on the x87 unit's 64-bit significand.
std::int32_t ScaleByPercentInLongDouble(std::int32_t Percent, std::int32_t Length) {
    // 0.01 * 2^70 ends in .24, which the integer significand drops; this is why the stored
    // hundredth is slightly low.
    const long double Hundredth = std::ldexp(static_cast<long double>(0xA3D70A3D70A3D70AULL), -70);
    // Percent comes first because each product is rounded, so the order affects the result;
    // volatile makes both be stored as long double.
    volatile long double Fraction = static_cast<long double>(Percent) * Hundredth;
    volatile long double Scaled = static_cast<long double>(Length) * Fraction;
    // The magnitude is at most 2^62 / 100, which fits 64 bits; the unsigned cast below then keeps
    // the low 32.
    const auto Truncated = static_cast<std::int64_t>(Scaled);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(Truncated));
}

TEST(ScaleByPercentTest, MatchesEightyBitArithmeticOverTheWholeRange) {
    if constexpr (std::numeric_limits<long double>::digits != 64) {
        GTEST_SKIP() << "long double has no 64-bit significand on this target";
    } else {
        // The fixed seed repeats the same inputs on each run, so a mismatch can be reproduced.
        std::mt19937 Random(20240611);
        std::uniform_int_distribution<std::int32_t> AnyInt(kIntMin, kIntMax);
        std::uniform_int_distribution<std::int32_t> Small(-5000, 5000);
        std::uniform_int_distribution<std::int32_t> Percent(-200, 200);
        for (int i = 0; i < 300000; ++i) {
            // Whole range, small lengths and percents, and each mixed with the other.
            const std::pair<std::int32_t, std::int32_t> Inputs[] = {
                {AnyInt(Random), AnyInt(Random)},
                {Percent(Random), Small(Random)},
                {Percent(Random), AnyInt(Random)},
                {AnyInt(Random), Small(Random)},
            };
            // ASSERT ends the test at the first mismatch instead of reporting up to 1.2 million.
            for (auto [P, L] : Inputs)
                ASSERT_EQ(ScaleByPercent(P, L), ScaleByPercentInLongDouble(P, L)) << P << "% of " << L;
        }
        // Every bar a gauge of up to 4096 pixels can draw, and out-of-range percents.
        for (std::int32_t P = -100; P <= 200; ++P)
            for (std::int32_t L = 0; L <= 4096; ++L)
                ASSERT_EQ(ScaleByPercent(P, L), ScaleByPercentInLongDouble(P, L)) << P << "% of " << L;
        for (std::int32_t P : {kIntMin, kIntMin + 1, -1, 1, kIntMax - 1, kIntMax})
            for (std::int32_t L : {kIntMin, kIntMin + 1, -1, 1, kIntMax - 1, kIntMax})
                EXPECT_EQ(ScaleByPercent(P, L), ScaleByPercentInLongDouble(P, L)) << P << "% of " << L;
    }
}

}  // namespace
