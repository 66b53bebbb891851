// Text through GDI on the canvas: the faces the forms ask for, the room the layouts leave, the
// symbol face's smiling face, brushes and clipping.
#include <gtest/gtest.h>

#include "platform/vcl/Graphics.h"
#include "tests/vcl_graphics/PixelTestSupport.h"

namespace {

using quorvel::testing::CountPixels;
using quorvel::testing::InkBounds;
using quorvel::testing::Prepare;

class GdiText : public ::testing::Test {
protected:
    void SetUp() override {
        Prepare(bitmap, 160, 40, clBlack);
        canvas().Font()->SetName("MS Sans Serif");
        canvas().Font()->SetHeight(13);
        canvas().Font()->SetColor(clYellow);
        canvas().Brush()->Color = clNavy;
    }
    TCanvas& canvas() { return *bitmap.Canvas(); }
    TBitmap bitmap;
};

// The gauges leave 60 pixels for ten digits and 15 for "Mb" at the 13-pixel cell; whatever face
// stands in for a missing one must fit them, or the captions run into the percentages.
TEST_F(GdiText, TheSansFaceFitsTheRoomTheLayoutsLeave) {
    EXPECT_LE(canvas().TextWidth("0123456789"), 60);
    EXPECT_LE(canvas().TextWidth("Mb"), 15);
    EXPECT_GT(canvas().TextWidth("0123456789"), 30);
    EXPECT_GE(canvas().TextHeight("C:"), 13);
}

TEST_F(GdiText, ClearBrushLeavesTheBackgroundAndSolidBrushFillsTheCell) {
    canvas().Brush()->Style = bsClear;
    canvas().TextOut(4, 4, "C: 5120.0 Mb");
    EXPECT_EQ(CountPixels(bitmap, clNavy), 0);
    // Anti-aliased edges blend yellow into black; the text is all the ink there is.
    EXPECT_GT(160 * 40 - CountPixels(bitmap, clBlack), 40);
    const TRect ink = InkBounds(bitmap, clBlack);
    EXPECT_GE(ink.Left, 4);
    EXPECT_GE(ink.Top, 4);
    EXPECT_LE(ink.Right, 4 + canvas().TextWidth("C: 5120.0 Mb") + 1);

    Prepare(bitmap, 160, 40, clBlack);
    canvas().Brush()->Style = bsSolid;
    canvas().Brush()->Color = clNavy;
    canvas().TextOut(4, 4, "C: 5120.0 Mb");
    const int width = canvas().TextWidth("C: 5120.0 Mb");
    const int height = canvas().TextHeight("C: 5120.0 Mb");
    EXPECT_EQ(InkBounds(bitmap, clBlack), (TRect{4, 4, 4 + width, 4 + height}));
    EXPECT_EQ(canvas().Pixel(4, 4), clNavy);
}

TEST_F(GdiText, TextRectDrawsNothingOutsideItsRectangle) {
    canvas().Brush()->Style = bsClear;
    canvas().TextRect(Rect(10, 5, 30, 15), 4, 2, "WWWWWWWW");
    const TRect ink = InkBounds(bitmap, clBlack);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_GE(ink.Left, 10);
    EXPECT_GE(ink.Top, 5);
    EXPECT_LE(ink.Right, 30);
    EXPECT_LE(ink.Bottom, 15);
}

// The options button shows "J" in the symbol face: a smiling face, never the letter, whether the
// face is installed or stood in for by the Unicode character.
TEST_F(GdiText, TheSymbolFaceDrawsTheSmilingFaceNotTheLetter) {
    canvas().Brush()->Style = bsClear;
    canvas().Font()->SetName("Wingdings");
    canvas().Font()->SetCharset(SYMBOL_CHARSET);
    canvas().Font()->SetHeight(19);
    canvas().Font()->SetStyle(fsBold);
    canvas().TextOut(2, 2, "J");
    TBitmap letter;
    Prepare(letter, 160, 40, clBlack);
    letter.Canvas()->Brush()->Style = bsClear;
    letter.Canvas()->Font()->SetHeight(19);
    letter.Canvas()->Font()->SetStyle(fsBold);
    letter.Canvas()->Font()->SetColor(clYellow);
    letter.Canvas()->TextOut(2, 2, "J");
    const TRect face = InkBounds(bitmap, clBlack);
    ASSERT_FALSE(face.IsEmpty());
    // A face is about as wide as it is tall; the letter is a narrow stroke.
    EXPECT_GE(face.Width() * 10, face.Height() * 7);
    EXPECT_NE(face, InkBounds(letter, clBlack));
}

}  // namespace
