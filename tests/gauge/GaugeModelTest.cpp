// The gauge's property model: defaults, clamping, range errors and which assignments repaint.
#include <functional>
#include <limits>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "GaugesMy/GaugesMy.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/SysUtils.h"

namespace {

// Drives a TGauge through its setters and checks the values it keeps, the errors it raises and how
// often it asks for an immediate repaint. CountingGauge supplies that count, and a test sets it
// back to zero once its own preparation has caused repaints. Two tables hold assignments as
// callables, one paired with a repaint count and the other with the text of a range error. Each
// row runs on a new gauge, so no result depends on an earlier row.
constexpr std::int32_t kIntMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kIntMin = std::numeric_limits<std::int32_t>::min();

// Counts the immediate repaints a gauge asks for, without needing a window to paint in.
class CountingGauge : public TGauge {
public:
    using TGauge::TGauge;
    // The call is not passed on to TGauge, so nothing is drawn; a setter shows up in the count
    // only if it reaches this virtual function.
    void Repaint() override { ++Repaints; }
    int Repaints = 0;
};

class GaugeModelTest : public testing::Test {
protected:
    CountingGauge Gauge{nullptr};
};

// A new gauge counts from 0 to 100: what it is given is kept within that range, and its
// percentage is the progress itself. It has not asked to be painted.
TEST_F(GaugeModelTest, ANewGaugeCountsFromZeroToAHundred) {
    EXPECT_EQ(Gauge.Repaints, 0);
    EXPECT_EQ(Gauge.Percentage(), 0);
    struct Case {
        std::int32_t Assigned;
        std::int32_t Kept;
    };
    for (const Case& c : {Case{37, 37}, Case{100, 100}, Case{101, 100}, Case{-1, 0}, Case{kIntMax, 100}}) {
        Gauge.SetProgress(c.Assigned);
        EXPECT_EQ(Gauge.Progress(), c.Kept) << c.Assigned;
        EXPECT_EQ(Gauge.Percentage(), c.Kept) << c.Assigned;
    }
}

// Until it is given colours or a font of its own, a gauge takes its parent's; it promises the
// toolkit to paint every pixel of its bounds (nothing behind it is painted first).
TEST_F(GaugeModelTest, ANewGaugeTakesItsParentsColourAndFontAndIsOpaque) {
    TPanel Parent(nullptr);
    Parent.SetColor(clTeal);
    Parent.Font()->SetName("Wingdings");
    Parent.Font()->SetHeight(19);
    Parent.Font()->SetColor(clYellow);
    Gauge.SetParent(&Parent);
    EXPECT_EQ(Gauge.Color(), clTeal);
    EXPECT_EQ(Gauge.Font()->Name(), "Wingdings");
    EXPECT_EQ(Gauge.Font()->Height(), 19);
    EXPECT_EQ(Gauge.Font()->Color(), clYellow);
    // The colour must follow a later change in the parent too, not just be taken over once when
    // SetParent runs.
    Parent.SetColor(clNavy);
    EXPECT_EQ(Gauge.Color(), clNavy);
    EXPECT_EQ(Gauge.ControlStyle & (csOpaque | csFramed), csOpaque | csFramed);
    // Parent is a local and is destroyed before the fixture's Gauge, so the gauge is detached
    // first and does not keep a parent that no longer exists.
    Gauge.SetParent(nullptr);
}

struct RepaintCase {
    const char* Name;
    std::function<void(TGauge&)> Assign;
    // Total over the whole Assign call, so a case with several setters includes the repaints of
    // its earlier ones.
    int ExpectedRepaints;
};

void PrintTo(const RepaintCase& c, std::ostream* os) { *os << c.Name; }

class GaugeRepaintTest : public ::testing::TestWithParam<RepaintCase> {};

TEST_P(GaugeRepaintTest, RepaintsOnlyWhenTheGaugeWouldLookDifferent) {
    CountingGauge Gauge(nullptr);
    GetParam().Assign(Gauge);
    EXPECT_EQ(Gauge.Repaints, GetParam().ExpectedRepaints);
}

// The cases named Same assign what a new gauge already has, so they pin its defaults as well. A
// changed MinValue or MaxValue repaints even when the percentage stays at 0, whereas a changed
// Progress repaints only if the percentage moves.
INSTANTIATE_TEST_SUITE_P(
    Assignments, GaugeRepaintTest,
    testing::Values(RepaintCase{"SameKind", [](TGauge& g) { g.SetKind(gkHorizontalBar); }, 0},
                    RepaintCase{"NewKind", [](TGauge& g) { g.SetKind(gkPie); }, 1},
                    RepaintCase{"SameShowText", [](TGauge& g) { g.SetShowText(true); }, 0},
                    RepaintCase{"NewShowText", [](TGauge& g) { g.SetShowText(false); }, 1},
                    RepaintCase{"SameShowProc", [](TGauge& g) { g.SetShowProc(true); }, 0},
                    RepaintCase{"NewShowProc", [](TGauge& g) { g.SetShowProc(false); }, 1},
                    RepaintCase{"SameBorderStyle", [](TGauge& g) { g.SetBorderStyle(bsSingle); }, 0},
                    RepaintCase{"NewBorderStyle", [](TGauge& g) { g.SetBorderStyle(bsNone); }, 1},
                    RepaintCase{"SameForeColor", [](TGauge& g) { g.SetForeColor(clBlack); }, 0},
                    RepaintCase{"NewForeColor", [](TGauge& g) { g.SetForeColor(clOlive); }, 1},
                    RepaintCase{"SameBackColor", [](TGauge& g) { g.SetBackColor(clWhite); }, 0},
                    RepaintCase{"NewBackColor", [](TGauge& g) { g.SetBackColor(clBlack); }, 1},
                    RepaintCase{"ColoursSetTwice",
                                [](TGauge& g) {
                                    g.SetForeColor(clRed);
                                    g.SetForeColor(clRed);
                                },
                                1},
                    RepaintCase{"SameCaption", [](TGauge& g) { g.SetCaption(""); }, 0},
                    RepaintCase{"NewCaption", [](TGauge& g) { g.SetCaption("C: 5120.0 Mb"); }, 1},
                    RepaintCase{"CaptionSetTwice",
                                [](TGauge& g) {
                                    g.SetCaption("C: 5120.0 Mb");
                                    g.SetCaption("C: 5120.0 Mb");
                                },
                                1},
                    RepaintCase{"CaptionWhileTextIsHidden",
                                [](TGauge& g) {
                                    // Hiding the text accounts for the one expected repaint; the
                                    // caption that follows is not visible and adds none.
                                    g.SetShowText(false);
                                    g.SetCaption("C: 5120.0 Mb");
                                },
                                1},
                    RepaintCase{"SameProgress", [](TGauge& g) { g.SetProgress(0); }, 0},
                    RepaintCase{"ProgressClampedToTheSameValue", [](TGauge& g) { g.SetProgress(-5); }, 0},
                    RepaintCase{"NewProgress", [](TGauge& g) { g.SetProgress(37); }, 1},
                    RepaintCase{"ProgressSetTwice",
                                [](TGauge& g) {
                                    g.SetProgress(37);
                                    g.SetProgress(37);
                                },
                                1},
                    RepaintCase{"ProgressKeepingThePercentage",
                                [](TGauge& g) {
                                    // The new maximum costs the one repaint. After it, 5 of 1000
                                    // is 0.5 % and 9 of 1000 is 0.9 %, both cut to 0, so neither
                                    // Progress repaints.
                                    g.SetMaxValue(1000);
                                    g.SetProgress(5);
                                    g.SetProgress(9);
                                },
                                1},
                    RepaintCase{"ProgressChangingThePercentage",
                                [](TGauge& g) {
                                    // The maximum repaints once, 9 of 1000 still counts as 0 % and
                                    // adds nothing, and 10 of 1000 reaches 1 % for the second
                                    // repaint.
                                    g.SetMaxValue(1000);
                                    g.SetProgress(9);
                                    g.SetProgress(10);
                                },
                                2},
                    RepaintCase{"SameMinValue", [](TGauge& g) { g.SetMinValue(0); }, 0},
                    RepaintCase{"MinValueKeepingThePercentage", [](TGauge& g) { g.SetMinValue(10); }, 1},
                    RepaintCase{"SameMaxValue", [](TGauge& g) { g.SetMaxValue(100); }, 0},
                    RepaintCase{"MaxValueKeepingThePercentage", [](TGauge& g) { g.SetMaxValue(200); }, 1},
                    RepaintCase{"RejectedMinValue",
                                [](TGauge& g) { EXPECT_THROW(g.SetMinValue(101), EInvalidOperation); }, 0},
                    RepaintCase{"RejectedMaxValue",
                                [](TGauge& g) { EXPECT_THROW(g.SetMaxValue(-1), EInvalidOperation); }, 0}),
    [](const testing::TestParamInfo<RepaintCase>& Param) { return std::string(Param.param.Name); });

TEST_F(GaugeModelTest, ProgressIsClampedIntoTheRange) {
    Gauge.SetProgress(150);
    EXPECT_EQ(Gauge.Progress(), 100);
    Gauge.SetProgress(-5);
    EXPECT_EQ(Gauge.Progress(), 0);
    Gauge.SetProgress(kIntMin);
    EXPECT_EQ(Gauge.Progress(), 0);
}

TEST_F(GaugeModelTest, ProgressKeepsItsValueWhenThePercentageDoesNotChange) {
    Gauge.SetMaxValue(1000);
    Gauge.SetProgress(5);
    Gauge.SetProgress(9);
    // The value is stored although no repaint was due; otherwise Progress would still read 5 and a
    // later range change would work from an outdated value.
    EXPECT_EQ(Gauge.Progress(), 9);
    EXPECT_EQ(Gauge.Percentage(), 0);
}

TEST_F(GaugeModelTest, RaisingMinValueToMaxValueCollapsesTheRange) {
    Gauge.SetProgress(40);
    Gauge.Repaints = 0;
    // MinValue may equal MaxValue. Progress 40 then lies below the range and moves up to 100, and
    // since the width is 100 - 100 = 0, the percentage has to come out as 0 instead of a division
    // by zero.
    Gauge.SetMinValue(100);
    EXPECT_EQ(Gauge.MinValue(), 100);
    EXPECT_EQ(Gauge.MaxValue(), 100);
    EXPECT_EQ(Gauge.Progress(), 100);
    EXPECT_EQ(Gauge.Percentage(), 0);
    EXPECT_EQ(Gauge.Repaints, 1);
    Gauge.SetProgress(kIntMin);  // every Progress is the one value of the range
    EXPECT_EQ(Gauge.Progress(), 100);
    EXPECT_EQ(Gauge.Percentage(), 0);
}

TEST_F(GaugeModelTest, LoweringMaxValueBelowProgressPullsProgressDown) {
    Gauge.SetProgress(40);
    Gauge.Repaints = 0;
    // Progress drops from 40 to the new maximum, and 30 of 30 is 100 %; both changes share one
    // repaint.
    Gauge.SetMaxValue(30);
    EXPECT_EQ(Gauge.Progress(), 30);
    EXPECT_EQ(Gauge.Percentage(), 100);
    EXPECT_EQ(Gauge.Repaints, 1);
}

TEST_F(GaugeModelTest, PercentageIsRelativeToTheRange) {
    Gauge.SetMinValue(-50);
    Gauge.SetMaxValue(50);
    // The percentage counts from MinValue: 0 lies 50 above -50 in a range 100 wide, and -17 lies
    // 33 above it.
    Gauge.SetProgress(0);
    EXPECT_EQ(Gauge.Percentage(), 50);
    Gauge.SetProgress(-17);
    EXPECT_EQ(Gauge.Percentage(), 33);
}

struct RangeErrorCase {
    const char* Name;
    // May be empty when the default range is enough, so the test checks it before the call.
    std::function<void(TGauge&)> Prepare;
    std::function<void(TGauge&)> Assign;
    const char* Message;
};

void PrintTo(const RangeErrorCase& c, std::ostream* os) { *os << c.Name; }

class GaugeRangeErrorTest : public ::testing::TestWithParam<RangeErrorCase> {};

TEST_P(GaugeRangeErrorTest, RejectsTheValueAndKeepsTheGaugeAsItWas) {
    const RangeErrorCase& c = GetParam();
    CountingGauge Gauge(nullptr);
    Gauge.SetProgress(40);
    if (c.Prepare) c.Prepare(Gauge);
    // Read after Prepare, which may move the range and Progress, so that the comparison covers the
    // rejected assignment alone.
    const std::int32_t Min = Gauge.MinValue(), Max = Gauge.MaxValue(), Progress = Gauge.Progress();
    Gauge.Repaints = 0;
    try {
        c.Assign(Gauge);
        // Reached only if nothing was thrown; FAIL returns from the test, so the checks after the
        // handler run just for a gauge that raised the error.
        FAIL() << "no error raised";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_EQ(Gauge.MinValue(), Min);
    EXPECT_EQ(Gauge.MaxValue(), Max);
    EXPECT_EQ(Gauge.Progress(), Progress);
    EXPECT_EQ(Gauge.Repaints, 0);
}

// A range left upside down by loading makes the bound in the message wrap around.
void LoadUpsideDown(TGauge& g) {
    // While loading, the setters accept ends that cross, which leaves MaxValue at the lowest
    // integer and MinValue at the highest. Loaded switches the checks back on, so a later
    // assignment can be rejected against these ends.
    g.BeginLoading();
    g.SetMaxValue(kIntMin);
    g.SetMinValue(kIntMax);
    g.Loaded();
}

// The message names the other end moved by one: a maximum of 100 gives 100 - 1 = 99 as the upper
// limit for MinValue, and a minimum of -7 gives -7 + 1 = -6 as the lower limit for MaxValue. In
// the upside-down range the lowest integer minus 1 wraps to 2147483647, and the highest plus 1
// wraps to -2147483648.
INSTANTIATE_TEST_SUITE_P(
    Assignments, GaugeRangeErrorTest,
    testing::Values(RangeErrorCase{"MinAboveMax", nullptr, [](TGauge& g) { g.SetMinValue(101); },
                                   "Value must be between -2147483647 and 99"},
                    RangeErrorCase{"MaxBelowMin", nullptr, [](TGauge& g) { g.SetMaxValue(-1); },
                                   "Value must be between 1 and 2147483647"},
                    RangeErrorCase{"MinFarAboveMax", nullptr, [](TGauge& g) { g.SetMinValue(kIntMax); },
                                   "Value must be between -2147483647 and 99"},
                    RangeErrorCase{"MaxFarBelowMin", [](TGauge& g) { g.SetMinValue(-7); },
                                   [](TGauge& g) { g.SetMaxValue(kIntMin); },
                                   "Value must be between -6 and 2147483647"},
                    RangeErrorCase{"MinAboveLowestMax", LoadUpsideDown, [](TGauge& g) { g.SetMinValue(0); },
                                   "Value must be between -2147483647 and 2147483647"},
                    RangeErrorCase{"MaxBelowHighestMin", LoadUpsideDown, [](TGauge& g) { g.SetMaxValue(0); },
                                   "Value must be between -2147483648 and 2147483647"}),
    [](const testing::TestParamInfo<RangeErrorCase>& Param) { return std::string(Param.param.Name); });

TEST_F(GaugeModelTest, EitherEndMayMeetTheOther) {
    Gauge.SetMaxValue(0);
    EXPECT_EQ(Gauge.MaxValue(), 0);
    // MinValue has to go down first, because MaxValue may not pass below it. With both at the
    // lowest integer, Progress has no other value left.
    Gauge.SetMinValue(kIntMin);
    Gauge.SetMaxValue(kIntMin);
    EXPECT_EQ(Gauge.MaxValue(), kIntMin);
    EXPECT_EQ(Gauge.Progress(), kIntMin);
}

TEST_F(GaugeModelTest, LoadingSkipsTheRangeChecks) {
    Gauge.BeginLoading();
    // Outside loading, 200 would be rejected against the maximum of 100. Progress is still pulled
    // up from 0 to the new minimum.
    Gauge.SetMinValue(200);
    EXPECT_EQ(Gauge.MinValue(), 200);
    EXPECT_EQ(Gauge.MaxValue(), 100);
    EXPECT_EQ(Gauge.Progress(), 200);
    // With the range upside down the lower end wins the clamp.
    Gauge.SetProgress(150);
    EXPECT_EQ(Gauge.Progress(), 200);
    // Progress ends at the new maximum although MinValue is still 200: here the end being set
    // decides, unlike in SetProgress, where the lower end wins.
    Gauge.SetMaxValue(-3);
    EXPECT_EQ(Gauge.MaxValue(), -3);
    EXPECT_EQ(Gauge.Progress(), -3);
    Gauge.Loaded();
    // The range still runs from 200 to -3, but after Loaded the check applies again, and -4 is
    // below MinValue.
    EXPECT_THROW(Gauge.SetMaxValue(-4), EInvalidOperation);
}

// The differences behind Percentage overflow 32 bits here; they must wrap, not trap.
TEST_F(GaugeModelTest, RangesWiderThanThirtyTwoBitsStayDefined) {
    // The width, 2147483647 - (-2147483648) = 4294967295, becomes -1 in 32 bits. The loop checks
    // only the kept Progress and expects no particular percentage.
    Gauge.SetMinValue(kIntMin);
    Gauge.SetMaxValue(kIntMax);
    for (std::int32_t Value : {kIntMin, -1, 0, 1, kIntMax}) {
        Gauge.SetProgress(Value);
        EXPECT_EQ(Gauge.Progress(), Value);
    }
}

}  // namespace
