// Gauges partly outside their parent, of zero, negative or huge size, and fed every kind of value:
// they paint only inside their own visible bounds and fail only with the two range errors.
#include <array>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "GaugesMy/GaugesMy.h"
#include "platform/vcl/SysUtils.h"
#include "tests/gauge/GaugeTestSupport.h"

namespace {

using namespace quorvel::testing;

constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();
// Equals the default Background of Render, so a pixel that still has this colour counts as
// unpainted. The fixture's navy, olive and yellow keep clear of it.
constexpr TColor kUntouched = clFuchsia;

class GaugeRobustnessTest : public testing::Test {
protected:
    static void SetUpTestSuite() { RegisterTestFont(); }

    GaugeRobustnessTest() {
        Gauge.SetParent(&Parent);
        Gauge.SetBackColor(clNavy);
        Gauge.SetForeColor(clOlive);
        Gauge.SetCaption("C: 5120.0 Mb");
        UseTestFont(*Gauge.Font(), 13, clYellow);
    }

    // Every pixel of the image outside Bounds (the gauge's place) still shows the background.
    static void ExpectUntouchedOutside(const TBitmap& Image, const TRect& Bounds) {
        // Counted and checked once, so a badly placed paint gives one failure per image and not
        // one per pixel.
        int Touched = 0;
        for (int Y = 0; Y < Image.Height(); ++Y)
            for (int X = 0; X < Image.Width(); ++X)
                if (!Bounds.Contains(Point(X, Y)) && PixelAt(Image, X, Y) != kUntouched) ++Touched;
        EXPECT_EQ(Touched, 0) << "pixels painted outside the gauge";
    }

    // Declared before Gauge and so destroyed after it: the gauge's parent outlives the gauge.
    TWinControl Parent{nullptr};
    TGauge Gauge{nullptr};
};

// The gauge composes only what can show; that part must equal the same part of a whole paint.
TEST_F(GaugeRobustnessTest, PartlyVisibleGaugeShowsThatPartOfTheWholePicture) {
    Gauge.SetBounds(0, 0, 130, 20);
    Gauge.SetProgress(37);
    const auto Whole = Render(Gauge, 130, 20);
    // The three places cut the gauge at the left and top, at the right and bottom, and down to a
    // sliver: at (-129, 19) only its last column, 129, falls on image column 0.
    for (TPoint At : {Point(-40, -5), Point(50, 12), Point(-129, 19)}) {
        Gauge.SetBounds(At.X, At.Y, 130, 20);
        const auto Image = Render(Gauge, 100, 30);
        for (int Y = 0; Y < 30; ++Y) {
            for (int X = 0; X < 100; ++X) {
                // With the gauge at (-40, -5), image pixel (0, 0) is gauge pixel (40, 5).
                const TPoint InGauge = Point(X - At.X, Y - At.Y);
                const TColor Want = Rect(0, 0, 130, 20).Contains(InGauge)
                                        ? PixelAt(*Whole, InGauge.X, InGauge.Y)
                                        : kUntouched;
                ASSERT_EQ(PixelAt(*Image, X, Y), Want)
                    << "gauge at " << At.X << "," << At.Y << " pixel " << X << "," << Y;
            }
        }
    }
}

struct SizeCase {
    int Left;
    int Top;
    int Width;
    int Height;
};

// Each SizeCase is a test with a new gauge; the kinds and borders inside it are set on that one
// gauge in turn.
class GaugeSizeTest : public GaugeRobustnessTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(GaugeSizeTest, PaintsOnlyItsVisibleBoundsInEveryKind) {
    const SizeCase& c = GetParam();
    Gauge.SetBounds(c.Left, c.Top, c.Width, c.Height);
    Gauge.SetProgress(60);
    // The edges are added in 64 bits and capped, so a left of 10 with a width near kIntMax cannot
    // overflow int. A negative size puts the right edge before the left (10 + -5 = 5), which
    // leaves no visible part.
    const TRect Bounds = IntersectRect(
        Rect(c.Left, c.Top,
             static_cast<int>(std::min<long long>(static_cast<long long>(c.Left) + c.Width, kIntMax)),
             static_cast<int>(std::min<long long>(static_cast<long long>(c.Top) + c.Height, kIntMax))),
        Rect(0, 0, 200, 60));
    for (TGaugeKind Kind : {gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle}) {
        for (TBorderStyle Border : {bsSingle, bsNone}) {
            Gauge.SetKind(Kind);
            Gauge.SetBorderStyle(Border);
            const auto Image = Render(Gauge, 200, 60);
            // When Bounds is empty this demands that the whole 200 x 60 image stays untouched.
            ExpectUntouchedOutside(*Image, Bounds);
            if (!Bounds.IsEmpty()) {  // a visible gauge paints all of its visible part
                EXPECT_FALSE(HasColorIn(*Image, Bounds, kUntouched));
            }
        }
    }
}

// Besides empty, tiny and huge sizes, the last two cases end exactly at the image's edge: -kIntMax
// + kIntMax = 0, so nothing of them shows.
INSTANTIATE_TEST_SUITE_P(
    Sizes, GaugeSizeTest,
    testing::Values(SizeCase{10, 10, 0, 0}, SizeCase{10, 10, 0, 20}, SizeCase{10, 10, 130, 0},
                    SizeCase{10, 10, -5, 20}, SizeCase{10, 10, 130, -1}, SizeCase{10, 10, kIntMin, kIntMin},
                    SizeCase{10, 10, 1, 1}, SizeCase{10, 10, 2, 2}, SizeCase{10, 10, 3, 3},
                    SizeCase{10, 10, kIntMax - 10, 20}, SizeCase{10, 10, 20, kIntMax - 10},
                    SizeCase{0, 0, kIntMax, kIntMax}, SizeCase{-1000000, -1000000, kIntMax, kIntMax},
                    SizeCase{-kIntMax, 5, kIntMax, 20}, SizeCase{5, -kIntMax, 20, kIntMax}),
    [](const testing::TestParamInfo<SizeCase>& Param) {
        const SizeCase& c = Param.param;
        std::string Name;
        // Test names may not hold a minus sign, so {10, 10, -5, 20} becomes At_10_10_m5_20. V is a
        // long long because -kIntMin does not fit in 32 bits.
        for (long long V : {c.Left, c.Top, c.Width, c.Height})
            Name += (V < 0 ? "_m" : "_") + std::to_string(V < 0 ? -V : V);
        return "At" + Name;
    });

// Values a property can hold, the extremes first.
template <typename T>
T Pick(std::mt19937& Random, std::initializer_list<T> Choices) {
    // Choices must hold at least one value, or size() - 1 wraps around.
    std::uniform_int_distribution<std::size_t> Index(0, Choices.size() - 1);
    return *(Choices.begin() + static_cast<std::ptrdiff_t>(Index(Random)));
}

TEST_F(GaugeRobustnessTest, AnySequenceOfAssignmentsFailsOnlyWithRangeErrors) {
    // A fixed seed repeats the same sequence with a given standard library, so a reported step can
    // be reached again.
    std::mt19937 Random(7);
    std::uniform_int_distribution<std::int32_t> AnyInt(kIntMin, kIntMax);
    std::uniform_int_distribution<int> Small(-300, 300);
    std::uniform_int_distribution<int> Property(0, 11);
    // Small and AnyInt are drawn on each call, even when one of the seven fixed values is then
    // picked.
    const auto Value = [&] {
        return Pick(Random, {kIntMin, kIntMin + 1, -1, 0, 1, 100, kIntMax, Small(Random), AnyInt(Random)});
    };
    int RangeErrors = 0;
    for (int Step = 0; Step < 1000; ++Step) {
        // Only EInvalidOperation is caught; another exception ends the test as a failure. The
        // checks below run whether or not the setter threw.
        try {
            switch (Property(Random)) {
            case 0: Gauge.SetMinValue(Value()); break;
            case 1: Gauge.SetMaxValue(Value()); break;
            case 2: Gauge.SetProgress(Value()); break;
            case 3: Gauge.SetKind(static_cast<TGaugeKind>(Pick(Random, {0, 1, 2, 3, 4, 5, 255}))); break;
            case 4: Gauge.SetBorderStyle(static_cast<TBorderStyle>(Pick(Random, {0, 1, 2, 255}))); break;
            case 5: Gauge.SetShowText(Small(Random) > 0); break;
            case 6: Gauge.SetShowProc(Small(Random) > 0); break;
            case 7: Gauge.SetForeColor(static_cast<TColor>(AnyInt(Random))); break;
            case 8: Gauge.SetBackColor(static_cast<TColor>(AnyInt(Random))); break;
            case 9:
                Gauge.SetColor(Pick(Random, {clWindow, clWindowFrame, static_cast<TColor>(AnyInt(Random))}));
                break;
            case 10:
                // The explicit length 4 keeps the zero byte and the x after it, which a plain C
                // string would cut off.
                Gauge.SetCaption(
                    Pick<std::string>(Random, {"", std::string(300, 'W'), std::string("\xff\xfe\0x", 4)}));
                break;
            // The remainder keeps the sign, so widths run from -399 to 399: kIntMin % 400 is -48.
            case 11: Gauge.SetBounds(Small(Random), Small(Random), Value() % 400, Value() % 100); break;
            }
        } catch (const EInvalidOperation&) {
            ++RangeErrors;
        }
        ASSERT_LE(Gauge.MinValue(), Gauge.MaxValue());
        ASSERT_GE(Gauge.Progress(), Gauge.MinValue());
        ASSERT_LE(Gauge.Progress(), Gauge.MaxValue());
        const auto Image = Render(Gauge, 200, 60);
        const TRect Bounds = IntersectRect(Gauge.BoundsRect(), Rect(0, 0, 200, 60));
        ExpectUntouchedOutside(*Image, Bounds);
        // ExpectUntouchedOutside records a failure without stopping the test, so the loop ends
        // here and names the step that caused it.
        if (HasFailure()) FAIL() << "at step " << Step;
    }
    EXPECT_GT(RangeErrors, 0);  // the sequence did reach both ends of the checks
}

}  // namespace
