// Pixel tests of the gauge's painting. Each expected image is drawn with plain canvas calls at
// the coordinates the figure must have, then compared with the gauge's paint pixel for pixel.
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "GaugesMy/GaugesMy.h"
#include "tests/gauge/GaugeTestSupport.h"

namespace {

using namespace quorvel::testing;

// Compares what TGauge paints with images drawn separately on a second bitmap, and backs this up
// with checks of single pixels. The fixture sets the colours and the test font, and the bar and
// dial suites run their tables on top of it: configure the gauge, draw the expected figure from
// the row's own coordinates, compare the whole images. Text positions rest on the test font's
// metrics, so another font would need new numbers. The last test covers TBltBitmap, which takes
// over a bitmap's size but not its pixels.
class GaugePaintTest : public testing::Test {
protected:
    // Runs before a suite builds its first fixture, so the font is registered by the time the
    // constructor selects it.
    static void SetUpTestSuite() { RegisterTestFont(); }

    GaugePaintTest() {
        // Background, foreground, control colour and font colour all differ, so a figure painted
        // from the wrong property fails the comparison.
        Gauge.SetBackColor(clNavy);
        Gauge.SetForeColor(clOlive);
        Gauge.SetColor(clSilver);
        UseTestFont(*Gauge.Font(), 13, clYellow);
    }

    TGauge Gauge{nullptr};
};

// The figure a test expects: a background for DrawRect, a bar, and the two texts.
struct BarCase {
    const char* Name;
    int Width;
    int Height;
    TBorderStyle Border;
    TGaugeKind Kind;
    int Progress;
    bool ShowText;
    bool ShowProc;
    TRect DrawRect;
    TRect Bar;                // empty: no bar
    const char* PercentText;  // nullptr: not drawn
    int PercentX;             // RightAligned: DrawRect.Right - width of the text - 4
    int TextY;
    int MinValue = 0;
    int MaxValue = 100;
};

void PrintTo(const BarCase& c, std::ostream* os) { *os << c.Name; }

// Lies far outside the gauges in the table, so it cannot be mistaken for a real column.
constexpr int kRightAligned = -1000;
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
const char* const Caption = "C: 5120.0 Mb";

// The parameter comes through WithParamInterface because GaugePaintTest already derives from
// testing::Test, and TestWithParam would bring in that base a second time.
class GaugeBarPaintTest : public GaugePaintTest, public testing::WithParamInterface<BarCase> {};

TEST_P(GaugeBarPaintTest, PaintsTheExpectedFigureAndTexts) {
    const BarCase& c = GetParam();
    Gauge.SetBounds(0, 0, c.Width, c.Height);
    Gauge.SetBorderStyle(c.Border);
    Gauge.SetKind(c.Kind);
    // The limits go in before Progress, which would otherwise be clamped to the default range of 0
    // to 100 and lose the large value of the wrapped case.
    Gauge.SetMinValue(c.MinValue);
    Gauge.SetMaxValue(c.MaxValue);
    Gauge.SetProgress(c.Progress);
    Gauge.SetShowText(c.ShowText);
    Gauge.SetShowProc(c.ShowProc);
    Gauge.SetCaption(Caption);

    TBitmap Expected;
    Expected.SetSize(c.Width, c.Height);
    TCanvas& E = *Expected.Canvas();
    E.Brush()->Color = clBlack;
    // Black over the whole image leaves a one-pixel ring once DrawRect is filled; without a border
    // DrawRect covers all of it.
    E.FillRect(Rect(0, 0, c.Width, c.Height));
    E.Brush()->Color = clNavy;
    E.FillRect(c.DrawRect);
    E.Brush()->Color = clOlive;
    E.FillRect(c.Bar);
    if (c.ShowText) {
        // A clear brush keeps the text cells from wiping out the bar beneath them.
        E.Brush()->Style = bsClear;
        E.Font()->Assign(*Gauge.Font());
        if (c.PercentText != nullptr) {
            const int X =
                c.PercentX == kRightAligned ? c.DrawRect.Right - E.TextWidth(c.PercentText) - 4 : c.PercentX;
            E.TextRect(c.DrawRect, X, c.TextY, c.PercentText);
        }
        // The caption has to come after the percentage: on the 28-pixel gauge they start at
        // columns 5 and 3 and overlap, so the order changes the pixels.
        E.TextRect(c.DrawRect, 5, c.TextY, Caption);
    }

    ExpectSameImage(*Render(Gauge, c.Width, c.Height), Expected);
}

const TRect kNoBar{};

// Right edges fit the field's width plus one, times the percentage, cut to a whole number: 129 *
// 0.37 = 47.73 gives 47, and 131 * 0.37 = 48.47 gives 48 without a border. For 20 % of 95 the
// exact product is 19, but the row expects 18. Vertical tops fit 19 - 9 = 10 and 21 - 10 = 11,
// limited to the field's top. The wrapped row divides -4 by -3, which is 133 %, hence 100 - 133 =
// -33.
INSTANTIATE_TEST_SUITE_P(
    Figures, GaugeBarPaintTest,
    testing::Values(BarCase{"FullMode37", 130, 20, bsSingle, gkHorizontalBar, 37, true, true,
                            Rect(1, 1, 129, 19), Rect(1, 1, 47, 19), "63%", 105, 3},
                    BarCase{"Compact20FallsShortOfNineteen", 96, 20, bsSingle, gkHorizontalBar, 20, true,
                            false, Rect(1, 1, 95, 19), Rect(1, 1, 18, 19), nullptr, 0, 3},
                    BarCase{"EmptyBar", 130, 20, bsSingle, gkHorizontalBar, 0, true, true,
                            Rect(1, 1, 129, 19), kNoBar, "100%", kRightAligned, 3},
                    BarCase{"FullBar", 130, 20, bsSingle, gkHorizontalBar, 100, true, true,
                            Rect(1, 1, 129, 19), Rect(1, 1, 129, 19), "0%", kRightAligned, 3},
                    BarCase{"NoTextWhateverShowProcSays", 130, 20, bsSingle, gkHorizontalBar, 37, false, true,
                            Rect(1, 1, 129, 19), Rect(1, 1, 47, 19), nullptr, 0, 0},
                    BarCase{"NarrowGaugeCaptionOverPercentage", 28, 20, bsSingle, gkHorizontalBar, 37, true,
                            true, Rect(1, 1, 27, 19), Rect(1, 1, 9, 19), "63%", 3, 3},
                    BarCase{"NoBorderBarUsesOneMoreThanTheWidth", 130, 20, bsNone, gkHorizontalBar, 37, true,
                            true, Rect(0, 0, 130, 20), Rect(0, 0, 48, 20), "63%", 106, 4},
                    // The range's width wraps around 32 bits: Percentage comes out as 133, the bar is capped.
                    BarCase{"PercentageAboveAHundredFillsTheBar", 130, 20, bsSingle, gkHorizontalBar,
                            kIntMax - 3, true, true, Rect(1, 1, 129, 19), Rect(1, 1, 129, 19), "-33%",
                            kRightAligned, 3, kIntMin, kIntMax - 2},
                    BarCase{"TextKindHasNoBar", 130, 20, bsSingle, gkText, 37, true, true,
                            Rect(1, 1, 129, 19), kNoBar, "63%", 105, 3},
                    BarCase{"VerticalHalf", 20, 20, bsSingle, gkVerticalBar, 50, false, true,
                            Rect(1, 1, 19, 19), Rect(1, 10, 19, 19), nullptr, 0, 0},
                    BarCase{"VerticalFullStopsAtTheTopEdge", 20, 20, bsSingle, gkVerticalBar, 100, false,
                            true, Rect(1, 1, 19, 19), Rect(1, 1, 19, 19), nullptr, 0, 0},
                    BarCase{"VerticalEmpty", 20, 20, bsSingle, gkVerticalBar, 0, false, true,
                            Rect(1, 1, 19, 19), kNoBar, nullptr, 0, 0},
                    BarCase{"VerticalNoBorder", 20, 20, bsNone, gkVerticalBar, 50, false, true,
                            Rect(0, 0, 20, 20), Rect(0, 11, 20, 20), nullptr, 0, 0}),
    [](const testing::TestParamInfo<BarCase>& Param) { return std::string(Param.param.Name); });

// A gauge as created paints a 100 x 100 horizontal bar: a white field in a one-pixel black ring,
// no bar and "100%" at the right while nothing is used; once there is progress the bar is black
// and runs along the top, and at 100 (or beyond) it fills the whole field.
TEST(GaugeAsCreatedTest, PaintsAWhiteFieldInABlackRingAndABlackBar) {
    // There is no fixture here, so the test registers the font itself before selecting it.
    RegisterTestFont();
    TGauge Gauge(nullptr);
    UseTestFont(*Gauge.Font(), 13, clRed);
    // The image is ten pixels larger than the gauge each way, which leaves a strip of Render's
    // fuchsia background to show that nothing is painted outside.
    const auto New = Render(Gauge, 110, 110);
    for (const auto& [X, Y] : {std::pair{0, 0}, std::pair{99, 0}, std::pair{0, 99}, std::pair{99, 99},
                               std::pair{50, 0}, std::pair{0, 50}}) {
        EXPECT_EQ(PixelAt(*New, X, Y), clBlack) << X << ", " << Y;
    }
    for (const auto& [X, Y] : {std::pair{1, 1}, std::pair{98, 98}, std::pair{1, 80}, std::pair{50, 20}}) {
        EXPECT_EQ(PixelAt(*New, X, Y), clWhite) << X << ", " << Y;
    }
    // Nothing beyond its 100 x 100.
    EXPECT_EQ(PixelAt(*New, 100, 50), clFuchsia);
    EXPECT_EQ(PixelAt(*New, 50, 100), clFuchsia);
    // The free share at the right of the text row (rows 43 to 55), no caption at the left.
    EXPECT_TRUE(HasColorIn(*New, Rect(50, 43, 99, 56), clRed));
    EXPECT_FALSE(HasColorIn(*New, Rect(1, 1, 50, 99), clRed));

    // 37 of 100: the bar covers columns 1 to 35 over the field's full height.
    Gauge.SetProgress(37);
    // The field is 98 wide, so the bar's right edge is 99 * 0.37 = 36.63, cut to 36. That column
    // is excluded, which makes 35 the last black one.
    const auto Used = Render(Gauge, 110, 110);
    EXPECT_EQ(PixelAt(*Used, 1, 1), clBlack);
    EXPECT_EQ(PixelAt(*Used, 35, 98), clBlack);
    EXPECT_EQ(PixelAt(*Used, 36, 98), clWhite);
    EXPECT_EQ(PixelAt(*Used, 36, 1), clWhite);

    Gauge.SetProgress(150);
    const auto Full = Render(Gauge, 110, 110);
    EXPECT_EQ(PixelAt(*Full, 98, 98), clBlack);
    EXPECT_EQ(PixelAt(*Full, 98, 1), clBlack);
    EXPECT_FALSE(HasColorIn(*Full, Rect(0, 0, 100, 100), clWhite));
}

// The literal text positions depend on these numbers: 129 - 20 - 4 = 105 is the column of the
// right-aligned "63%", and (18 + 1 - 13) / 2 = 3 is its row. If the font changes, this failure
// explains those of the figures.
TEST_F(GaugePaintTest, TestFontHasTheMetricsTheFiguresAssume) {
    TBitmap Image;
    Image.Canvas()->Font()->Assign(*Gauge.Font());
    EXPECT_EQ(Image.Canvas()->TextWidth("63%"), 20);
    EXPECT_EQ(Image.Canvas()->TextHeight("63%"), 13);
}

TEST_F(GaugePaintTest, FullModeBarKeyPixels) {
    Gauge.SetBounds(0, 0, 130, 20);
    Gauge.SetBackColor(clBlack);
    Gauge.SetProgress(37);
    const auto Rendered = Render(Gauge, 130, 20);
    const TBitmap& Image = *Rendered;
    // Below the text cell (rows 3 to 15) nothing but the bar and the background shows.
    EXPECT_EQ(PixelAt(Image, 1, 18), clOlive);
    EXPECT_EQ(PixelAt(Image, 46, 18), clOlive);
    EXPECT_EQ(PixelAt(Image, 47, 18), clBlack);
    EXPECT_EQ(PixelAt(Image, 46, 1), clOlive);
    for (int X = 0; X < 130; ++X) {
        EXPECT_EQ(PixelAt(Image, X, 0), clBlack) << X;
        EXPECT_EQ(PixelAt(Image, X, 19), clBlack) << X;
    }
    EXPECT_TRUE(HasColorIn(Image, Rect(105, 3, 125, 16), clYellow));
    // No caption is set, so yellow left of column 105 could only come from a misplaced percentage.
    EXPECT_FALSE(HasColorIn(Image, Rect(90, 1, 105, 19), clYellow));
}

// A font cell taller than DrawRect starts the texts above it; they are clipped to DrawRect.
// The test font's cell is 13 high, so a 12-pixel gauge (DrawRect 10 high) puts them at Y = -1.
TEST_F(GaugePaintTest, TallTextIsClippedToTheDrawingArea) {
    Gauge.SetBounds(0, 0, 130, 12);
    Gauge.SetProgress(100);
    Gauge.SetCaption("Xg");

    TBitmap Expected;
    Expected.SetSize(130, 12);
    TCanvas& E = *Expected.Canvas();
    E.Brush()->Color = clBlack;
    E.FillRect(Rect(0, 0, 130, 12));
    E.Brush()->Color = clOlive;
    E.FillRect(Rect(1, 1, 129, 11));
    E.Brush()->Style = bsClear;
    E.Font()->Assign(*Gauge.Font());
    E.TextRect(Rect(1, 1, 129, 11), 129 - E.TextWidth("0%") - 4, -1, "0%");
    E.TextRect(Rect(1, 1, 129, 11), 5, -1, "Xg");
    const auto Rendered = Render(Gauge, 130, 12);
    const TBitmap& Image = *Rendered;
    ExpectSameImage(Image, Expected);

    // Unclipped, the caption would reach the top row.
    TBitmap Unclipped;
    // Gives the check on row 0 its meaning: the same text without a clip does put yellow there.
    // ASSERT_TRUE ends the test if that premise fails.
    Unclipped.SetSize(130, 12);
    Unclipped.Canvas()->Brush()->Style = bsClear;
    Unclipped.Canvas()->Font()->Assign(*Gauge.Font());
    Unclipped.Canvas()->TextOut(5, -1, "Xg");
    ASSERT_TRUE(HasColorIn(Unclipped, Rect(0, 0, 130, 1), clYellow));
    for (int X = 0; X < 130; ++X) EXPECT_EQ(PixelAt(Image, X, 0), clBlack) << X;
}

// The dial figures, drawn by the canvas calls each percentage must make.
struct DialCase {
    const char* Name;
    TBorderStyle Border;
    TGaugeKind Kind;
    int Progress;
    std::function<void(TCanvas&)> Figure;  // drawn after DrawRect is filled with Color
    TPoint ForePixel;                      // a pixel that must show ForeColor
    TPoint BackPixel;                      // a pixel that must show BackColor; X < 0: none
};

void PrintTo(const DialCase& c, std::ostream* os) { *os << c.Name; }

class GaugeDialPaintTest : public GaugePaintTest, public testing::WithParamInterface<DialCase> {};

TEST_P(GaugeDialPaintTest, MakesTheExpectedCanvasCalls) {
    const DialCase& c = GetParam();
    // No bounds are set, so the expected image relies on the gauge's default size of 100 x 100.
    Gauge.SetBorderStyle(c.Border);
    Gauge.SetKind(c.Kind);
    Gauge.SetProgress(c.Progress);
    Gauge.SetShowText(false);
    Gauge.SetBackColor(clWhite);
    Gauge.SetForeColor(clRed);

    TBitmap Expected;
    Expected.SetSize(100, 100);
    TCanvas& E = *Expected.Canvas();
    E.Brush()->Color = clBlack;
    E.FillRect(Rect(0, 0, 100, 100));
    E.Brush()->Color = clSilver;
    // Dials fill the field with the control's own colour and keep BackColor for the inside of the
    // figure, whereas bars fill the field with BackColor.
    E.FillRect(c.Border == bsSingle ? Rect(1, 1, 99, 99) : Rect(0, 0, 100, 100));
    E.Brush()->Color = clWhite;
    E.Pen()->Color = clRed;
    c.Figure(E);

    const auto Rendered = Render(Gauge, 100, 100);
    const TBitmap& Image = *Rendered;
    ExpectSameImage(Image, Expected);
    EXPECT_EQ(PixelAt(Image, c.ForePixel.X, c.ForePixel.Y), clRed);
    if (c.BackPixel.X >= 0) {
        EXPECT_EQ(PixelAt(Image, c.BackPixel.X, c.BackPixel.Y), clWhite);
    }
    EXPECT_EQ(PixelAt(Image, 2, 2), clSilver);
    EXPECT_EQ(PixelAt(Image, 0, 0), c.Border == bsSingle ? clBlack : clSilver);
}

void Disc(TCanvas& E) { E.Ellipse(1, 1, 99, 99); }
void Slice(TCanvas& E, int X3, int Y3) {
    Disc(E);
    E.Brush()->Color = clRed;
    // Pie runs anticlockwise from the first radial point to the second. With the second fixed at
    // the top, the slice covers the share clockwise from the top: (98, 49) at 25 % gives the upper
    // right quarter. At 100 % both points are (49, 0), which means the whole ellipse. The same
    // points would result at 0 %, so Pie0 expects the disc without a slice.
    E.Pie(1, 1, 99, 99, X3, Y3, 49, 0);
}
void Dial(TCanvas& E) {
    // The ellipse is 196 high, twice the field's 98, and the radial points at its middle keep just
    // the upper half, which fills the field.
    E.Pie(1, 1, 99, 197, 100, 98, 1, 98);
    // Row 99 belongs to the black ring, so the baseline replaces its bottom edge; Needle0 samples
    // (50, 99) to see it.
    E.MoveTo(1, 99);
    E.LineTo(100, 99);
}
void Needle(TCanvas& E, int X, int Y) {
    Dial(E);
    // The needle ends fit a half ellipse about (50, 98) with radii 50 and 98, at 1.8 degrees for
    // each percent. At 25 % that is 45 degrees: 50 - 35.36 = 14.64 and 98 - 69.30 = 28.70, rounded
    // to (15, 29).
    E.MoveTo(50, 98);
    E.LineTo(X, Y);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, GaugeDialPaintTest,
    testing::Values(
        DialCase{"Pie0", bsSingle, gkPie, 0, Disc, {1, 50}, {75, 25}},
        DialCase{"Pie1", bsSingle, gkPie, 1, [](TCanvas& E) { Slice(E, 52, 0); }, {50, 5}, {75, 25}},
        DialCase{"Pie25", bsSingle, gkPie, 25, [](TCanvas& E) { Slice(E, 98, 49); }, {75, 25}, {25, 75}},
        DialCase{"Pie50", bsSingle, gkPie, 50, [](TCanvas& E) { Slice(E, 49, 98); }, {75, 75}, {25, 75}},
        DialCase{"Pie100", bsSingle, gkPie, 100, [](TCanvas& E) { Slice(E, 49, 0); }, {25, 75}, {-1, -1}},
        DialCase{"Needle0", bsSingle, gkNeedle, 0, Dial, {50, 99}, {50, 50}},
        DialCase{"Needle1", bsSingle, gkNeedle, 1, [](TCanvas& E) { Needle(E, 0, 95); }, {50, 98}, {50, 50}},
        DialCase{
            "Needle25", bsSingle, gkNeedle, 25, [](TCanvas& E) { Needle(E, 15, 29); }, {50, 98}, {60, 50}},
        DialCase{
            "Needle50", bsSingle, gkNeedle, 50, [](TCanvas& E) { Needle(E, 50, 0); }, {50, 50}, {40, 50}},
        // Without a border the figures use the whole control and the baseline falls outside it.
        DialCase{"PieNoBorder50",
                 bsNone,
                 gkPie,
                 50,
                 [](TCanvas& E) {
                     E.Ellipse(0, 0, 100, 100);
                     E.Brush()->Color = clRed;
                     // From the bottom point anticlockwise to the top is the right half, so (75,
                     // 75) turns red and (25, 75) stays white.
                     E.Pie(0, 0, 100, 100, 50, 100, 50, 0);
                 },
                 {75, 75},
                 {25, 75}},
        DialCase{"NeedleNoBorder50",
                 bsNone,
                 gkNeedle,
                 50,
                 [](TCanvas& E) {
                     E.Pie(0, 0, 100, 199, 100, 99, 0, 99);
                     E.MoveTo(50, 99);
                     E.LineTo(50, 0);
                 },
                 {50, 50},
                 {40, 50}},
        DialCase{"Needle100",
                 bsSingle,
                 gkNeedle,
                 100,
                 [](TCanvas& E) { Needle(E, 100, 98); },
                 {75, 98},
                 {50, 50}}),
    [](const testing::TestParamInfo<DialCase>& Param) { return std::string(Param.param.Name); });

TEST_F(GaugePaintTest, ReplacesTheWholeAreaWhateverTheCopyModeWas) {
    Gauge.SetBounds(0, 0, 130, 20);
    Gauge.SetProgress(37);
    const auto Reference = Render(Gauge, 130, 20);
    // An inverting copy would mix the gauge with the white background it is rendered on. Matching
    // the reference, which has a different background, shows that painting sets a plain copy
    // itself, and the mode stays that way afterwards.
    Gauge.Canvas()->SetCopyMode(cmSrcInvert);
    ExpectSameImage(*Render(Gauge, 130, 20, clWhite), *Reference);
    EXPECT_EQ(Gauge.Canvas()->CopyMode(), cmSrcCopy);
}

TEST_F(GaugePaintTest, ShowsANewCaptionAtTheNextPaint) {
    Gauge.SetBounds(0, 0, 130, 20);
    const auto Before = Render(Gauge, 130, 20);
    Gauge.SetCaption("Z: 1.0 Gb");
    EXPECT_NE(Render(Gauge, 130, 20)->Pixels(), Before->Pixels());
}

TEST(TBltBitmapTest, MakeLikeTakesTheSizeAndFillsWithTheFrameColour) {
    TBitmap Template;
    Template.SetSize(7, 3);
    // One red pixel marks the template: it must not turn up in the new image, and it must still be
    // here at the end.
    Template.Canvas()->SetPixel(2, 1, clRed);
    TBltBitmap Image;
    // Starting larger than the template makes MakeLike change both dimensions.
    Image.SetSize(20, 20);
    Image.MakeLike(&Template);
    EXPECT_EQ(Image.Width(), 7);
    EXPECT_EQ(Image.Height(), 3);
    for (int Y = 0; Y < 3; ++Y)
        for (int X = 0; X < 7; ++X)
            EXPECT_EQ(PixelAt(Image, X, Y), ColorToRGB(clWindowFrame)) << X << "," << Y;
    EXPECT_EQ(Image.Canvas()->Brush()->Style, bsSolid);
    EXPECT_EQ(PixelAt(Template, 2, 1), clRed);
}

}  // namespace
