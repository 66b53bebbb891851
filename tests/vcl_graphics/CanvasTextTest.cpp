// Text: metrics and placement with the test font, clipping, brushes, fallbacks.
#include <gtest/gtest.h>

#include <algorithm>

#include "PixelTestSupport.h"

namespace {

using quorvel::testing::InkBounds;
using quorvel::testing::Prepare;

// The test font: one 13-pixel strike, ascent 10; digits advance 7, everything else 6. Each glyph
// is a frame from the baseline up 9 rows, one pixel narrower than its advance.
class CanvasTestFont : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        AddApplicationFontFile(quorvel::testing::TestData("fonts/QuorvelTest.bdf"));
    }
    void SetUp() override {
        Prepare(bitmap, 130, 20, clBlack);
        canvas().Font()->SetName("Quorvel Test");
        canvas().Font()->SetHeight(13);
        canvas().Font()->SetColor(clYellow);
        canvas().Brush()->Color = clNavy;
    }
    TCanvas& canvas() { return *bitmap.Canvas(); }
    TBitmap bitmap;
};

TEST_F(CanvasTestFont, WidthsAndCellHeightComeFromTheFont) {
    struct WidthCase {
        const char* text;
        int width;
    };
    const WidthCase cases[] = {
        {"", 0}, {"63%", 20}, {"100%", 27}, {"C: 5120.0 Mb", 5 * 7 + 7 * 6}, {"ab", 12}};
    for (const WidthCase& c : cases) EXPECT_EQ(canvas().TextWidth(c.text), c.width) << c.text;
    EXPECT_EQ(canvas().TextHeight(""), 13);
    EXPECT_EQ(canvas().TextHeight("gÄ"), 13);
}

TEST_F(CanvasTestFont, AnyRequestedHeightUsesTheOneStrike) {
    for (int height : {8, 13, 19, 40}) {
        canvas().Font()->SetHeight(height);
        canvas().Font()->SetStyle(height == 19 ? fsBold : 0);
        EXPECT_EQ(canvas().TextHeight("x"), 13) << height;
        EXPECT_EQ(canvas().TextWidth("63%"), 20) << height;
    }
}

TEST_F(CanvasTestFont, TextRectPutsTheCellCornerAtThePointInTheFontColour) {
    canvas().Brush()->Style = bsClear;
    canvas().TextRect(Rect(1, 1, 129, 19), 105, 3, "63%");
    // Glyph frames stand on the baseline (3 + 10) and rise 9 rows; the last one is 5 wide.
    EXPECT_EQ(InkBounds(bitmap, clBlack), Rect(105, 4, 105 + 7 + 7 + 5, 13));
    EXPECT_EQ(canvas().Pixel(105, 4), clYellow);
    EXPECT_EQ(canvas().Pixel(105, 12), clYellow);
    EXPECT_EQ(canvas().Pixel(111, 8), clBlack);  // the gap between the first two frames
}

TEST_F(CanvasTestFont, ClearBrushLeavesTheBackgroundAndSolidBrushFillsTheRect) {
    canvas().Brush()->Style = bsClear;
    canvas().TextRect(Rect(0, 0, 60, 20), 2, 2, "A");
    EXPECT_EQ(canvas().Pixel(30, 10), clBlack);
    canvas().Brush()->Style = bsSolid;
    canvas().TextRect(Rect(0, 0, 60, 20), 2, 2, "A");
    EXPECT_EQ(canvas().Pixel(30, 10), clNavy);
    EXPECT_EQ(canvas().Pixel(59, 19), clNavy);
    EXPECT_EQ(canvas().Pixel(60, 19), clBlack);
    EXPECT_EQ(canvas().Pixel(2, 3), clYellow);
}

TEST_F(CanvasTestFont, TextRectClipsGlyphsToItsRectangle) {
    canvas().Brush()->Style = bsClear;
    // A cell taller than the rectangle, as on a gauge with a large font: Y above the rect.
    canvas().TextRect(Rect(1, 1, 9, 19), 5, -6, "AAAA");
    EXPECT_EQ(InkBounds(bitmap, clBlack), Rect(5, 1, 9, 4));
    Prepare(bitmap, 130, 20, clBlack);
    canvas().TextRect(Rect(3, 0, 3, 20), 0, 0, "AAAA");  // empty rectangle
    EXPECT_EQ(InkBounds(bitmap, clBlack), TRect{});
}

TEST_F(CanvasTestFont, TextOutFillsTheCellWithASolidBrushAndMovesThePen) {
    canvas().TextOut(10, 2, "ab");
    EXPECT_EQ(InkBounds(bitmap, clBlack), Rect(10, 2, 22, 15));
    EXPECT_EQ(canvas().PenPos(), Point(22, 2));
}

TEST_F(CanvasTestFont, EveryCharacterHasItsOwnGlyph) {
    canvas().Brush()->Style = bsClear;
    std::vector<std::vector<std::uint32_t>> seen;
    for (char ch : std::string("0123456789%CMb.:")) {
        Prepare(bitmap, 130, 20, clBlack);
        canvas().TextOut(0, 0, std::string(1, ch));
        EXPECT_EQ(std::count(seen.begin(), seen.end(), bitmap.Pixels()), 0) << ch;
        seen.push_back(bitmap.Pixels());
    }
}

// Faces that fontconfig does not have must still draw, through the sans fallback.
class CanvasFontFallback : public ::testing::Test {
protected:
    void SetUp() override { Prepare(bitmap, 80, 40); }
    int InkAfter(const char* face, int height, TFontStyles style, TFontCharset charset, const char* text) {
        Prepare(bitmap, 80, 40);
        TCanvas& canvas = *bitmap.Canvas();
        canvas.Font()->SetName(face);
        canvas.Font()->SetHeight(height);
        canvas.Font()->SetStyle(style);
        canvas.Font()->SetCharset(charset);
        canvas.Font()->SetColor(clBlack);
        canvas.Brush()->Style = bsClear;
        canvas.TextOut(2, 2, text);
        return static_cast<int>(bitmap.Pixels().size()) - quorvel::testing::CountPixels(bitmap, clWhite);
    }
    TBitmap bitmap;
};

TEST_F(CanvasFontFallback, MissingFacesDrawWithASansFace) {
    EXPECT_NO_THROW(CheckFontSetup());
    for (const char* face : {"MS Sans Serif", "No Such Face Anywhere", ""}) {
        EXPECT_GT(InkAfter(face, 13, 0, DEFAULT_CHARSET, "Quorvel"), 20) << face;
        EXPECT_GT(bitmap.Canvas()->TextWidth("Quorvel"), 30) << face;
        EXPECT_GE(bitmap.Canvas()->TextHeight("Quorvel"), 13) << face;
    }
}

TEST_F(CanvasFontFallback, BoldDrawsHeavierThanRegular) {
    const int regular = InkAfter("MS Sans Serif", 13, 0, DEFAULT_CHARSET, "X");
    const int bold = InkAfter("MS Sans Serif", 13, fsBold, DEFAULT_CHARSET, "X");
    EXPECT_GT(bold, regular);
}

// The hide button's "_": a bar about a pixel thick that must show as solid rows in the text
// colour, as the strokes of "X" beside it do, never as two faint grey rows.
TEST_F(CanvasFontFallback, AnUnderscoreIsSolidInTheTextColour) {
    for (const TFontStyles style : {TFontStyles{0}, TFontStyles{fsBold}}) {
        for (const int height : {13, 16, 19}) {
            SCOPED_TRACE(::testing::Message() << "height " << height << (style ? " bold" : ""));
            ASSERT_GT(InkAfter("MS Sans Serif", height, style, DEFAULT_CHARSET, "_"), 0);
            const TRect ink = InkBounds(bitmap);
            const int middle = (ink.Left + ink.Right) / 2;
            for (int y = ink.Top; y < ink.Bottom; ++y)
                EXPECT_EQ(bitmap.Canvas()->Pixel(middle, y), clBlack) << y;
        }
    }
}

// Compared with a face that is missing too and has no layouts to keep: both fall back to the same
// sans face, which draws the smiling face at U+263A.
TEST_F(CanvasFontFallback, SymbolJDrawsTheSmilingFace) {
    const int ink = InkAfter("Wingdings", 19, fsBold, SYMBOL_CHARSET, "J");
    EXPECT_GT(ink, 30);
    const std::vector<std::uint32_t> symbol = bitmap.Pixels();
    InkAfter("No Such Face Anywhere", 19, fsBold, DEFAULT_CHARSET, "\u263A");
    EXPECT_EQ(bitmap.Pixels(), symbol);
    InkAfter("No Such Face Anywhere", 19, fsBold, DEFAULT_CHARSET, "J");
    EXPECT_NE(bitmap.Pixels(), symbol);
}

TEST_F(CanvasFontFallback, Utf8TextMeasuresByCharacterNotByByte) {
    AddApplicationFontFile(quorvel::testing::TestData("fonts/QuorvelTest.bdf"));
    TCanvas& canvas = *bitmap.Canvas();
    canvas.Font()->SetName("Quorvel Test");
    const int one = canvas.TextWidth("\xC3\xA9");  // not in the test font: a glyph from another face
    EXPECT_GT(one, 0);
    EXPECT_EQ(canvas.TextWidth("a\xC3\xA9"), 6 + one);
    // A truncated sequence is one replacement character and the next character survives.
    EXPECT_EQ(canvas.TextWidth("\xC3"
                               "a"),
              canvas.TextWidth("\xEF\xBF\xBD"
                               "a"));
}

}  // namespace
