// Ellipse, Pie and lines: the box and the arc direction fix the figures.
#include <gtest/gtest.h>

#include "PixelTestSupport.h"

namespace {

using quorvel::testing::InkBounds;
using quorvel::testing::kPaper;
using quorvel::testing::Prepare;

class CanvasShapes : public ::testing::Test {
protected:
    void SetUp() override { Clear(); }
    // White paper, blue pen, red brush.
    void Clear() {
        Prepare(bitmap, 100, 100);
        canvas().Pen()->Color = clBlue;
        canvas().Brush()->Color = clRed;
    }
    TCanvas& canvas() { return *bitmap.Canvas(); }
    TBitmap bitmap;
};

TEST_F(CanvasShapes, EllipseFillsItsBoxWithoutTheRightAndBottomEdges) {
    canvas().Ellipse(10, 20, 40, 36);
    EXPECT_EQ(InkBounds(bitmap), Rect(10, 20, 40, 36));
    EXPECT_EQ(canvas().Pixel(25, 28), clRed);   // interior in the brush
    EXPECT_EQ(canvas().Pixel(10, 28), clBlue);  // outline in the pen
    EXPECT_EQ(canvas().Pixel(39, 27), clBlue);
    EXPECT_EQ(canvas().Pixel(10, 20), kPaper);  // corners of the box stay outside
    EXPECT_EQ(canvas().Pixel(39, 35), kPaper);
}

TEST_F(CanvasShapes, EllipseIsSymmetricAndHasAClosedOutline) {
    canvas().Ellipse(1, 1, 99, 99);
    for (int y = 1; y < 99; ++y) {
        for (int x = 1; x < 99; ++x) {
            ASSERT_EQ(canvas().Pixel(x, y), canvas().Pixel(99 - x, y)) << x << "," << y;
            ASSERT_EQ(canvas().Pixel(x, y), canvas().Pixel(y, x)) << x << "," << y;
        }
    }
    // Walking out from any interior pixel along a row or column meets the pen before the paper.
    for (int start = 10; start < 90; start += 7) {
        for (const TPoint step : {Point(1, 0), Point(-1, 0), Point(0, 1), Point(0, -1)}) {
            TPoint p = Point(start, 50);
            if (step.X != 0) p = Point(50, start);
            while (canvas().Pixel(p.X, p.Y) == clRed) p = Point(p.X + step.X, p.Y + step.Y);
            EXPECT_EQ(canvas().Pixel(p.X, p.Y), clBlue) << p.X << "," << p.Y;
        }
    }
}

TEST_F(CanvasShapes, EllipseWithAClearBrushDrawsOnlyTheOutline) {
    canvas().Brush()->Style = bsClear;
    canvas().Ellipse(0, 0, 20, 20);
    EXPECT_EQ(canvas().Pixel(10, 10), kPaper);
    EXPECT_EQ(canvas().Pixel(0, 10), clBlue);
}

struct PieCase {
    const char* name;
    int x3, y3, x4, y4;
    bool topLeft, topRight, bottomLeft, bottomRight;  // quarter filled with the brush
};

// The wedges a gauge asks for on a 100 x 100 control: arc counterclockwise on screen from the
// ray through (x3, y3) to the ray through (x4, y4).
TEST_F(CanvasShapes, PieRunsCounterclockwiseFromTheFirstRayToTheSecond) {
    const PieCase cases[] = {
        {"25%: right to top", 98, 49, 49, 0, false, true, false, false},
        {"50%: bottom to top", 49, 98, 49, 0, false, true, false, true},
        {"75%: left to top", 0, 49, 49, 0, false, true, true, true},
        {"top to right", 49, 0, 98, 49, true, false, true, true},
        {"same direction: whole", 49, 0, 49, 0, true, true, true, true},
        {"same direction, other lengths", 49, 20, 49, 0, true, true, true, true},
    };
    for (const PieCase& c : cases) {
        Clear();
        canvas().Pie(1, 1, 99, 99, c.x3, c.y3, c.x4, c.y4);
        const auto filled = [&](int x, int y) { return canvas().Pixel(x, y) == clRed; };
        EXPECT_EQ(filled(30, 30), c.topLeft) << c.name;
        EXPECT_EQ(filled(70, 30), c.topRight) << c.name;
        EXPECT_EQ(filled(30, 70), c.bottomLeft) << c.name;
        EXPECT_EQ(filled(70, 70), c.bottomRight) << c.name;
        EXPECT_EQ(InkBounds(bitmap).IsEmpty(), false) << c.name;
        EXPECT_EQ(canvas().Pixel(2, 2), kPaper) << c.name;  // outside the ellipse
    }
}

TEST_F(CanvasShapes, NarrowPieIsAThinWedgeClosedByTwoRadii) {
    canvas().Pie(1, 1, 99, 99, 52, 0, 49, 0);  // one percent
    EXPECT_EQ(canvas().Pixel(50, 10), clRed);
    EXPECT_EQ(canvas().Pixel(60, 10), kPaper);
    EXPECT_EQ(canvas().Pixel(40, 10), kPaper);
    EXPECT_EQ(canvas().Pixel(50, 51), kPaper);
    const TRect ink = InkBounds(bitmap);
    EXPECT_GE(ink.Left, 47);
    EXPECT_LE(ink.Right, 54);
    EXPECT_EQ(ink.Top, 1);
    EXPECT_EQ(canvas().Pixel(49, 49), clBlue);  // the radii meet at the centre
}

TEST_F(CanvasShapes, HalfEllipseDialStandsOnItsCut) {
    // The needle's dial: the upper half of a box twice as high, cut by a chord just above the
    // centre row, so that it stands on row 99 without covering it.
    canvas().Pie(1, 1, 99, 197, 100, 98, 1, 98);
    EXPECT_EQ(InkBounds(bitmap), Rect(1, 1, 99, 99));
    EXPECT_EQ(canvas().Pixel(50, 50), clRed);
    EXPECT_EQ(canvas().Pixel(50, 98), clBlue);  // the chord is drawn in the pen
    EXPECT_EQ(canvas().Pixel(20, 98), clBlue);
    EXPECT_EQ(canvas().Pixel(50, 97), clRed);
}

TEST_F(CanvasShapes, LineToLeavesOutTheEndPointAndMovesThePen) {
    canvas().MoveTo(2, 3);
    canvas().LineTo(10, 3);
    EXPECT_EQ(InkBounds(bitmap), Rect(2, 3, 10, 4));
    EXPECT_EQ(canvas().PenPos(), Point(10, 3));
    canvas().LineTo(10, 9);
    EXPECT_EQ(canvas().Pixel(10, 3), clBlue);
    EXPECT_EQ(canvas().Pixel(10, 8), clBlue);
    EXPECT_EQ(canvas().Pixel(10, 9), kPaper);
}

TEST_F(CanvasShapes, DiagonalLinesStepOnePixelPerColumn) {
    struct LineCase {
        int x0, y0, x1, y1;
        int pixels;
    };
    const LineCase cases[] = {
        {0, 0, 10, 10, 10}, {10, 10, 0, 0, 10}, {0, 0, 20, 5, 20}, {5, 40, 7, 0, 40}, {3, 3, 3, 3, 0}};
    for (const LineCase& c : cases) {
        Clear();
        canvas().MoveTo(c.x0, c.y0);
        canvas().LineTo(c.x1, c.y1);
        EXPECT_EQ(quorvel::testing::CountPixels(bitmap, clBlue), c.pixels)
            << c.x0 << "," << c.y0 << " " << c.x1;
        if (c.pixels > 0) {
            EXPECT_EQ(canvas().Pixel(c.x0, c.y0), clBlue);
            EXPECT_EQ(canvas().Pixel(c.x1, c.y1), kPaper);
        }
    }
}

TEST_F(CanvasShapes, ClippedLineKeepsTheSamePixelsAsTheWholeLine) {
    canvas().MoveTo(-1000, -330);
    canvas().LineTo(2000, 670);
    TBitmap whole;
    Prepare(whole, 3000, 1000);
    whole.Canvas()->Pen()->Color = clBlue;
    whole.Canvas()->MoveTo(0, 0);
    whole.Canvas()->LineTo(3000, 1000);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(canvas().Pixel(x, y), whole.Canvas()->Pixel(x + 1000, y + 330)) << x << "," << y;
}

}  // namespace
