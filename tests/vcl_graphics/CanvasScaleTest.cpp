// Drawing on a surface of scale 2: every figure covers exactly the 2 x 2 blocks of the pixels it
// covers at scale 1, while text is rendered anew at twice its pixel height.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "PixelTestSupport.h"
#include "platform/win/WinUser.h"

namespace {

// Sizes in canvas pixels; at scale 2 the same bitmap holds 96 x 72 device pixels.
constexpr int kWidth = 48;
constexpr int kHeight = 36;

// Bitmaps made while the display scale is `scale`, which is 1 again afterwards.
std::unique_ptr<TBitmap> MakeBitmap(int scale, int width, int height,
                                    TColor paper = quorvel::testing::kPaper) {
    // The display scale is global and a bitmap takes it when constructed. It is set back before
    // Prepare gives the bitmap its size, so the bitmap has to remember its own scale, and bitmaps
    // made later are not affected.
    SetDisplayScale(scale);
    auto bitmap = std::make_unique<TBitmap>();
    SetDisplayScale(1);
    quorvel::testing::Prepare(*bitmap, width, height, paper);
    return bitmap;
}

// The scale is passed along for figures that need a second bitmap, which must match the canvas;
// the others ignore it and use the same coordinates at both scales.
struct Figure {
    const char* name;
    std::function<void(TCanvas&, int scale)> draw;
};

void Line(TCanvas& c, TColor color, int x0, int y0, int x1, int y1) {
    c.Pen()->Color = color;
    c.MoveTo(x0, y0);
    c.LineTo(x1, y1);
}

// A picture to copy from, made at the same scale as the canvas it goes to.
std::unique_ptr<TBitmap> Stripes(int scale) {
    auto picture = MakeBitmap(scale, 6, 5, clNavy);
    picture->Canvas()->Brush()->Color = clYellow;
    // The off-centre yellow block and the single red corner pixel make the picture asymmetric, so
    // a flipped or shifted copy shows.
    picture->Canvas()->FillRect(Rect(1, 1, 3, 4));
    picture->Canvas()->SetPixel(5, 4, clRed);
    return picture;
}

// Each figure sets the pen and brush colours it relies on and gets new bitmaps, so the order of
// the entries does not matter.
const Figure kFigures[] = {
    {"FillRect",
     [](TCanvas& c, int) {
         c.Brush()->Color = clRed;
         c.FillRect(Rect(3, 4, 17, 9));
     }},
    {"FrameRect",
     [](TCanvas& c, int) {
         c.Brush()->Color = clBlue;
         c.FrameRect(Rect(2, 2, 30, 20));
     }},
    {"Rectangle",
     [](TCanvas& c, int) {
         c.Pen()->Color = clBlack;
         c.Brush()->Color = clLime;
         c.Rectangle(5, 6, 25, 30);
     }},
    {"Ellipse partly outside",
     [](TCanvas& c, int) {
         c.Pen()->Color = clNavy;
         c.Brush()->Color = clYellow;
         // The box reaches past the right and bottom edges of the 48 x 36 canvas; cutting it must
         // not alter the part of the outline that remains.
         c.Ellipse(20, 10, 60, 41);
     }},
    {"Pie",
     [](TCanvas& c, int) {
         c.Pen()->Color = clBlack;
         c.Brush()->Color = clTeal;
         c.Pie(4, 3, 41, 33, 40, 3, 4, 30);
     }},
    {"Lines shallow and steep",
     [](TCanvas& c, int) {
         // One line runs 45 columns over 13 rows, the other 9 columns over 33 rows. Both must step
         // in canvas pixels: stepping in device pixels would give finer stairs that split the 2 x
         // 2 blocks.
         Line(c, clRed, 1, 1, 46, 14);
         Line(c, clBlue, 40, 2, 31, 35);
     }},
    {"SetPixel",
     [](TCanvas& c, int) {
         c.SetPixel(0, 0, clRed);
         // The last canvas pixel, which at scale 2 must fill device pixels (94, 70) to (95, 71),
         // the very end of the bitmap.
         c.SetPixel(47, 35, clBlue);
         c.SetPixel(13, 17, clGreen);
     }},
    {"CopyRect blackness",
     [](TCanvas& c, int) {
         c.SetCopyMode(cmBlackness);
         c.CopyRect(Rect(10, 10, 21, 13), c, Rect(0, 0, 1, 1));
         c.SetCopyMode(cmSrcCopy);
     }},
    {"Draw, stretch and invert a picture",
     [](TCanvas& c, int scale) {
         auto picture = Stripes(scale);
         c.Draw(3, 2, *picture);
         // Enlarges 6 x 5 to 18 x 15, so each source pixel becomes 3 x 3 canvas pixels, or 6 x 6
         // device pixels at scale 2.
         c.CopyRect(Rect(20, 5, 38, 20), *picture->Canvas(), Rect(0, 0, 6, 5));
         c.Brush()->Color = clSilver;
         c.FillRect(Rect(0, 22, 48, 30));
         c.SetCopyMode(cmSrcInvert);
         // Lands within the silver band of rows 22 to 29, so the XOR works on a known colour other
         // than the paper.
         c.Draw(9, 24, *picture);
         c.SetCopyMode(cmSrcCopy);
     }},
    {"Icon blended by alpha",
     [](TCanvas& c, int) {
         TIcon icon;
         // The top byte is the alpha: the six pixels range from fully transparent through 0x40 and
         // 0x80 to opaque, over an olive ground that makes the blending visible.
         icon.SetImage(3, 2, {0x00FF0000, 0xFFFF0000, 0x800000FF, 0xFF00FF00, 0x40000000, 0xFFFFFFFF});
         c.Brush()->Color = clOlive;
         c.FillRect(Rect(0, 0, 10, 10));
         c.Draw(4, 5, icon);
     }},
    {"Moved origin and clip",
     [](TCanvas& c, int) {
         TSurface s = c.Surface();
         // Origin and clip are given in canvas pixels, with the same numbers at either scale. The
         // clip starts one pixel right of and below the origin, so canvas row 0 and column 0 are
         // cut off. The fill below maps to (-5, -7)-(45, 11) and is cut to (6, 4)-(30, 11).
         s.origin = TPoint{5, 3};
         s.clip = Rect(6, 4, 30, 20);
         c.SetSurface(s);
         c.Brush()->Color = clPurple;
         c.FillRect(Rect(-10, -10, 40, 8));
         c.Pen()->Color = clRed;
         c.Ellipse(-4, 0, 20, 30);
     }},
};

TEST(CanvasScale, EveryFigureCoversTheBlocksOfItsPixelsAtScaleOne) {
    for (const Figure& figure : kFigures) {
        SCOPED_TRACE(figure.name);
        auto one = MakeBitmap(1, kWidth, kHeight);
        auto two = MakeBitmap(2, kWidth, kHeight);
        figure.draw(*one->Canvas(), 1);
        figure.draw(*two->Canvas(), 2);
        ASSERT_EQ(two->Width(), kWidth);
        ASSERT_EQ(two->Pixels().size(), static_cast<std::size_t>(4 * kWidth * kHeight));
        int wrong = 0;
        // Walks the device pixels of the large bitmap and halves the coordinates, rounding down,
        // to find the matching one: device (27, 35) is compared with pixel (13, 17), index 17 * 48
        // + 13 = 829.
        for (int y = 0; y < 2 * kHeight; ++y) {
            for (int x = 0; x < 2 * kWidth; ++x) {
                const std::uint32_t expected =
                    one->Pixels()[static_cast<std::size_t>(y / 2 * kWidth + x / 2)];
                const std::uint32_t actual = two->Pixels()[static_cast<std::size_t>(y * 2 * kWidth + x)];
                // The count rises only on a mismatch, because && stops at equal pixels. The first
                // three are reported in detail and the rest only counted, which keeps a broken
                // figure from flooding the log.
                if (actual != expected && ++wrong <= 3)
                    ADD_FAILURE() << "device pixel (" << x << ", " << y << ") is " << std::hex << actual
                                  << ", at scale 1 it is " << expected;
            }
        }
        EXPECT_EQ(wrong, 0);
        // Reading back in canvas pixels gives the scale-1 picture.
        EXPECT_EQ(two->Canvas()->Pixel(13, 17), one->Canvas()->Pixel(13, 17));
    }
}

// Rows and columns of device pixels holding ink (anything but white).
TRect DeviceInk(const TBitmap& bitmap) {
    const int width = bitmap.DeviceWidth();
    const int height = bitmap.DeviceHeight();
    // Starts inside out, so the first ink pixel sets all four edges. Without any ink it stays that
    // way and counts as empty, which the text test checks before comparing sizes.
    TRect r{width, height, 0, 0};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (bitmap.Pixels()[static_cast<std::size_t>(y * width + x)] != 0xFFFFFF)
                r = TRect{std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
                          std::max(r.Bottom, y + 1)};
    return r;
}

TEST(CanvasScale, TextIsRenderedAtTwiceItsHeightNotEnlarged) {
    for (const int height : {13, 16}) {
        SCOPED_TRACE(height);
        auto one = MakeBitmap(1, 80, 24);
        auto two = MakeBitmap(2, 80, 24);
        for (TBitmap* b : {one.get(), two.get()}) {
            TCanvas& c = *b->Canvas();
            c.Font()->SetHeight(height);
            c.Font()->SetColor(clBlack);
            // With a solid brush TextOut would fill the whole cell, and the ink bounds would
            // measure the cell instead of the glyphs.
            c.Brush()->Style = bsClear;
            c.TextOut(3, 2, "Quorvel 9g");
        }
        // The layout does not change: the same widths and cell height in canvas pixels.
        EXPECT_EQ(two->Canvas()->TextWidth("Quorvel 9g"), one->Canvas()->TextWidth("Quorvel 9g"));
        EXPECT_EQ(two->Canvas()->TextHeight("Q"), one->Canvas()->TextHeight("Q"));
        const TRect small = DeviceInk(*one);
        const TRect large = DeviceInk(*two);
        ASSERT_FALSE(small.IsEmpty());
        // The bounds are in device pixels. Glyphs drawn afresh at the larger size do not come out
        // at exactly double, so a few pixels of difference are allowed.
        EXPECT_NEAR(large.Height(), 2 * small.Height(), 2);
        EXPECT_NEAR(large.Width(), 2 * small.Width(), 4);
        EXPECT_NEAR(large.Left, 2 * small.Left, 2);
        // An enlarged bitmap would make every 2 x 2 block one colour; glyphs of their own do not.
        int mixedBlocks = 0;
        // Covers the 160 x 48 device pixels in steps of 2, so that each block matches one canvas
        // pixel; blocks starting at odd positions would look mixed even in an enlarged picture.
        for (int y = 0; y < 48; y += 2)
            for (int x = 0; x < 160; x += 2) {
                const auto at = [&](int dx, int dy) {
                    return two->Pixels()[static_cast<std::size_t>((y + dy) * 160 + x + dx)];
                };
                // Adds 1 when any of the other three pixels differs from the top left one. Plain
                // enlargement would leave the total at 0.
                mixedBlocks += at(0, 0) != at(1, 0) || at(0, 0) != at(0, 1) || at(0, 0) != at(1, 1);
            }
        EXPECT_GT(mixedBlocks, 20);
    }
}

}  // namespace
