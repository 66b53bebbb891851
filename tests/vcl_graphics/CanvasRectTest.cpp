// Rectangles, pixels and clipping: right and bottom edges excluded, nothing outside the clip.
#include <gtest/gtest.h>

#include "PixelTestSupport.h"

namespace {

using quorvel::testing::InkBounds;
using quorvel::testing::Prepare;

// Starts each test on a fresh 40 x 30 bitmap with a red brush and a blue pen, so that a pixel's
// colour tells which of the two drew it.
class CanvasRect : public ::testing::Test {
protected:
    void SetUp() override {
        Prepare(bitmap, 40, 30);
        canvas().Brush()->Color = clRed;
        canvas().Pen()->Color = clBlue;
    }
    TCanvas& canvas() { return *bitmap.Canvas(); }
    TBitmap bitmap;
};

TEST_F(CanvasRect, FillRectExcludesRightAndBottomEdges) {
    canvas().FillRect(Rect(3, 4, 10, 12));
    EXPECT_EQ(InkBounds(bitmap), Rect(3, 4, 10, 12));
    EXPECT_EQ(canvas().Pixel(9, 11), clRed);
    EXPECT_EQ(quorvel::testing::CountPixels(bitmap, clRed), 7 * 8);
}

TEST_F(CanvasRect, EmptyOrInvertedRectanglesDrawNothing) {
    // In order: no width, no height, left and right swapped, top and bottom swapped, both swapped.
    // FillRect and FrameRect do not put the corners in order, whereas Rectangle does.
    const TRect rects[] = {Rect(5, 5, 5, 10), Rect(5, 5, 10, 5), Rect(10, 5, 5, 10), Rect(5, 10, 10, 5),
                           Rect(10, 10, 5, 5)};
    for (const TRect& r : rects) {
        canvas().FillRect(r);
        canvas().FrameRect(r);
        EXPECT_EQ(InkBounds(bitmap), TRect{}) << r;
    }
}

TEST_F(CanvasRect, ClearBrushFillsNothing) {
    canvas().Brush()->Style = bsClear;
    canvas().FillRect(Rect(0, 0, 40, 30));
    EXPECT_EQ(InkBounds(bitmap), TRect{});
}

TEST_F(CanvasRect, FrameRectDrawsOnlyTheBorderInTheBrushColour) {
    canvas().FrameRect(Rect(2, 2, 8, 6));
    EXPECT_EQ(InkBounds(bitmap), Rect(2, 2, 8, 6));
    EXPECT_EQ(canvas().Pixel(7, 5), clRed);
    EXPECT_EQ(canvas().Pixel(4, 4), quorvel::testing::kPaper);
    // The frame is 6 x 4 and one pixel thick: two full rows of 6, plus 2 pixels on each side
    // between them, 16 in all.
    EXPECT_EQ(quorvel::testing::CountPixels(bitmap, clRed), 2 * 6 + 2 * 2);
}

TEST_F(CanvasRect, RectangleOutlinesInPenAndFillsInBrush) {
    canvas().Rectangle(10, 10, 2, 2);  // corners in any order
    EXPECT_EQ(InkBounds(bitmap), Rect(2, 2, 10, 10));
    EXPECT_EQ(canvas().Pixel(2, 2), clBlue);
    EXPECT_EQ(canvas().Pixel(9, 9), clBlue);
    EXPECT_EQ(canvas().Pixel(3, 3), clRed);
    EXPECT_EQ(canvas().Pixel(8, 8), clRed);
}

TEST_F(CanvasRect, PixelOutsideReadsInvalidAndSetPixelOutsideIsIgnored) {
    canvas().SetPixel(-1, 0, clBlack);
    // In a row-by-row pixel array an unchecked (40, 0) would be index 40, which is pixel (0, 1);
    // the column has to be checked by itself.
    canvas().SetPixel(40, 0, clBlack);
    canvas().SetPixel(0, 30, clBlack);
    EXPECT_EQ(InkBounds(bitmap), TRect{});
    EXPECT_EQ(canvas().Pixel(40, 0), CLR_INVALID);
    EXPECT_EQ(canvas().Pixel(0, -1), CLR_INVALID);
    canvas().SetPixel(39, 29, clLime);
    EXPECT_EQ(canvas().Pixel(39, 29), clLime);
}

// A control painting on its form: canvas (0, 0) sits at (10, 5) of the surface, and only the
// control's bounds (10, 5)-(20, 15) may change.
class CanvasOffset : public ::testing::Test {
protected:
    void SetUp() override {
        Prepare(form, 40, 30);
        // The surface is a copy, so moving its origin and clip leaves the form's own canvas alone,
        // yet it still refers to the form's pixels, which is why the tests look for the ink in
        // form.
        TSurface s = form.Canvas()->Surface();
        s.origin = Point(10, 5);
        s.clip = Rect(10, 5, 20, 15);
        control.SetSurface(s);
        control.Brush()->Color = clRed;
        control.Pen()->Color = clRed;
    }
    // Declared before control, so that it is destroyed after the canvas that draws on its pixels.
    TBitmap form;
    TCanvas control;
};

TEST_F(CanvasOffset, DrawingIsMovedByTheOriginAndCutAtTheClip) {
    control.FillRect(Rect(0, 0, 2, 3));
    EXPECT_EQ(InkBounds(form), Rect(10, 5, 12, 8));
    control.FillRect(Rect(-100, -100, 100, 100));
    EXPECT_EQ(InkBounds(form), Rect(10, 5, 20, 15));
    EXPECT_EQ(control.Pixel(0, 0), clRed);
    // Canvas (10, 0) is surface (20, 5), the first column past the clip. Reading obeys the clip
    // just as drawing does.
    EXPECT_EQ(control.Pixel(10, 0), CLR_INVALID);  // inside the surface, outside the clip
}

TEST_F(CanvasOffset, EveryOperationStaysInsideTheClipWhateverItsCoordinates) {
    // With these limits, adding the origin (10 + kMax) or taking a width (kMax - kMin) overflows
    // an int, so each operation must clip or widen its coordinates before such arithmetic.
    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    TBitmap picture;
    Prepare(picture, 8, 8, clBlue);
    // This fill already inks the whole clip, so the bounds checked at the end can only differ if a
    // later call draws outside it or wipes an edge.
    control.FillRect(Rect(kMin, kMin, kMax, kMax));
    control.FrameRect(Rect(kMin, kMin, kMax, kMax));
    control.Rectangle(kMin, kMin, kMax, kMax);
    control.Ellipse(kMin, kMin, kMax, kMax);
    control.Pie(kMin, kMin, kMax, kMax, kMax, 0, 0, kMin);
    control.MoveTo(kMin, kMin);
    control.LineTo(kMax, kMax);
    control.LineTo(kMin, kMax);
    control.TextRect(Rect(kMin, kMin, kMax, kMax), kMax, kMin, "Wide text");
    control.TextOut(kMax, kMax, "Far away");
    control.Draw(kMax, kMax, picture);
    control.Draw(kMin, kMin, picture);
    // Unlike the two draws before it, this one is partly visible: the picture begins at surface
    // (6, 1), outside the clip, and its last 4 x 4 pixels land at (10, 5)-(14, 9).
    control.Draw(-4, -4, picture);
    control.CopyRect(Rect(kMin, kMin, kMax, kMax), *picture.Canvas(), Rect(0, 0, 8, 8));
    EXPECT_EQ(InkBounds(form), Rect(10, 5, 20, 15));
}

}  // namespace
