// Block transfers: CopyRect with BLACKNESS, Draw with SRCCOPY and SRCINVERT.
#include <gtest/gtest.h>

#include "PixelTestSupport.h"
#include "platform/vcl/SysUtils.h"

namespace {

using quorvel::testing::InkBounds;
using quorvel::testing::Prepare;

// A picture whose every pixel differs, so that a misplaced copy shows.
void PaintGradient(TBitmap& bitmap, int width, int height) {
    // SetSize comes first, as SetPixel outside a bitmap is ignored.
    bitmap.SetSize(width, height);
    // The column goes into the lowest byte and the row into the next, so pixel (5, 3) is 0x2D +
    // 0x3300 + 0x30 = 0x335D. For the sizes used here, at most 10 x 10, neither part runs into the
    // other. The 0x30 keeps pixel (0, 0) from being black, and no value reaches white, so every
    // pixel counts as ink on white paper.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.Canvas()->SetPixel(x, y, static_cast<TColor>(x * 9 + y * 0x1100 + 0x30));
}

TEST(CanvasCopy, BlacknessBlackensTheDestinationAndIgnoresTheSource) {
    TBitmap target;
    Prepare(target, 20, 10);
    TBitmap empty;
    target.Canvas()->SetCopyMode(cmBlackness);
    // Both the source bitmap and its rectangle are empty: a copy that first cut the destination to
    // the available source, or worked out a stretch ratio from it, would draw nothing or divide by
    // zero.
    target.Canvas()->CopyRect(Rect(2, 3, 12, 8), *empty.Canvas(), Rect(0, 0, 0, 0));
    EXPECT_EQ(InkBounds(target), Rect(2, 3, 12, 8));
    EXPECT_EQ(quorvel::testing::CountPixels(target, clBlack), 10 * 5);
}

TEST(CanvasCopy, DrawWithSrcCopyPlacesThePictureAtThePoint) {
    TBitmap picture;
    PaintGradient(picture, 6, 4);
    TBitmap target;
    Prepare(target, 20, 10);
    // The copy mode is left at its default. The 6 x 4 picture covers columns 5 to 10 and rows 3 to
    // 6, hence the excluded edges 11 and 7 below.
    target.Canvas()->Draw(5, 3, picture);
    EXPECT_EQ(InkBounds(target), Rect(5, 3, 11, 7));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(target.Canvas()->Pixel(5 + x, 3 + y), picture.Canvas()->Pixel(x, y));
}

TEST(CanvasCopy, PartlyOffTheEdgesOnlyTheMatchingPixelsArrive) {
    TBitmap picture;
    PaintGradient(picture, 6, 4);
    TBitmap target;
    Prepare(target, 20, 10);
    // Two columns and one row are lost, so 4 x 3 pixels remain. The source start has to move along
    // with the cut destination: target (0, 0) shows picture (2, 1), not (0, 0).
    target.Canvas()->Draw(-2, -1, picture);  // hangs off the top-left corner
    EXPECT_EQ(InkBounds(target), Rect(0, 0, 4, 3));
    EXPECT_EQ(target.Canvas()->Pixel(0, 0), picture.Canvas()->Pixel(2, 1));
    EXPECT_EQ(target.Canvas()->Pixel(3, 2), picture.Canvas()->Pixel(5, 3));
    // A source rectangle reaching past its bitmap leaves those destination pixels alone.
    Prepare(target, 20, 10);
    // Both rectangles are 8 x 4, so nothing is stretched, but the picture ends at column 6. Only
    // source columns 2 to 5 exist and arrive at 10 to 13; target column 13 therefore shows source
    // column 5.
    target.Canvas()->CopyRect(Rect(10, 0, 18, 4), *picture.Canvas(), Rect(2, 0, 10, 4));
    EXPECT_EQ(InkBounds(target), Rect(10, 0, 14, 4));
    EXPECT_EQ(target.Canvas()->Pixel(13, 3), picture.Canvas()->Pixel(5, 3));
}

TEST(CanvasCopy, SrcInvertIsABitwiseXorThatUndoesItself) {
    TBitmap picture;
    PaintGradient(picture, 8, 8);
    TBitmap target;
    PaintGradient(target, 8, 8);
    // Both bitmaps hold the same gradient, whose XOR is zero everywhere. These two values give one
    // pixel a result that can be checked by hand: A5 ^ 5A = FF in the upper two bytes and A5 ^ FF
    // = 5A in the lowest.
    target.Canvas()->SetPixel(0, 0, 0x00A5A5A5);
    picture.Canvas()->SetPixel(0, 0, 0x005A5AFF);
    const std::vector<std::uint32_t> before = target.Pixels();
    target.Canvas()->SetCopyMode(cmSrcInvert);
    target.Canvas()->Draw(0, 0, picture);
    EXPECT_EQ(target.Canvas()->Pixel(0, 0), 0x00FFFF5Au);
    for (std::size_t i = 0; i < before.size(); ++i)
        ASSERT_EQ(target.Pixels()[i], before[i] ^ picture.Pixels()[i]);
    // The second draw gives (a ^ b) ^ b = a, so every pixel must return to the copy taken before
    // the first.
    target.Canvas()->Draw(0, 0, picture);
    EXPECT_EQ(target.Pixels(), before);
}

TEST(CanvasCopy, XorOntoBlackGivesThePicture) {
    // How a gauge composes its figure: clear to black, then XOR the figure on.
    TBitmap picture;
    PaintGradient(picture, 5, 5);
    TBitmap target;
    // Black is zero and 0 ^ p = p. On the default white paper the same draw would leave the
    // complement of the picture.
    Prepare(target, 5, 5, clBlack);
    target.Canvas()->SetCopyMode(cmSrcInvert);
    target.Canvas()->Draw(0, 0, picture);
    EXPECT_EQ(target.Pixels(), picture.Pixels());
}

TEST(CanvasCopy, CopyOntoItselfOverlappingReadsTheOriginalPixels) {
    TBitmap bitmap;
    PaintGradient(bitmap, 10, 10);
    TBitmap original;
    PaintGradient(original, 10, 10);
    // Source and destination share an 8 x 8 region shifted by (2, 2). A plain copy from the top
    // left would overwrite (2, 2) with (0, 0) before reading it, and (4, 4) would then receive (0,
    // 0) instead of (2, 2).
    bitmap.Canvas()->CopyRect(Rect(2, 2, 10, 10), *bitmap.Canvas(), Rect(0, 0, 8, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(bitmap.Canvas()->Pixel(x + 2, y + 2), original.Canvas()->Pixel(x, y));
}

TEST(CanvasCopy, DifferentSizesStretchByNearestPixel) {
    TBitmap picture;
    PaintGradient(picture, 2, 2);
    TBitmap target;
    Prepare(target, 4, 4);
    // Each source pixel covers a 2 x 2 block: destination columns 0 and 1 read source column 0,
    // columns 2 and 3 read column 1, and rows do the same.
    target.Canvas()->CopyRect(Rect(0, 0, 4, 4), *picture.Canvas(), Rect(0, 0, 2, 2));
    EXPECT_EQ(target.Canvas()->Pixel(1, 1), picture.Canvas()->Pixel(0, 0));
    EXPECT_EQ(target.Canvas()->Pixel(2, 1), picture.Canvas()->Pixel(1, 0));
    EXPECT_EQ(target.Canvas()->Pixel(3, 3), picture.Canvas()->Pixel(1, 1));
}

TEST(GraphicsBitmap, ResizingKeepsWhatFitsAndWhitensTheRest) {
    TBitmap bitmap;
    PaintGradient(bitmap, 4, 3);
    const TColor corner = bitmap.Canvas()->Pixel(3, 2);
    // Width and height grow in separate steps, 4 x 3 to 6 x 3 to 6 x 5, so the old pixels must
    // survive a change of row length as well as added rows.
    bitmap.SetWidth(6);
    bitmap.SetHeight(5);
    EXPECT_EQ(bitmap.Canvas()->Pixel(3, 2), corner);
    EXPECT_EQ(bitmap.Canvas()->Pixel(5, 4), clWhite);
    EXPECT_EQ(bitmap.Canvas()->Pixel(4, 0), clWhite);
    bitmap.SetSize(2, 2);
    EXPECT_EQ(bitmap.Pixels().size(), 4u);
    EXPECT_EQ(bitmap.Canvas()->Pixel(2, 0), CLR_INVALID);
}

TEST(GraphicsBitmap, ZeroOrNegativeSizesAreEmptyAndDrawNothing) {
    // The last size matters on its own: -1 * -1 is 1, so a test of the product alone would take it
    // for a bitmap of one pixel.
    const TPoint sizes[] = {Point(0, 5), Point(5, 0), Point(-3, 5), Point(5, -3), Point(-1, -1)};
    TBitmap target;
    Prepare(target, 10, 10);
    for (const TPoint size : sizes) {
        TBitmap bitmap;
        bitmap.SetSize(size.X, size.Y);
        EXPECT_TRUE(bitmap.Empty());
        EXPECT_TRUE(bitmap.Pixels().empty());
        bitmap.Canvas()->Brush()->Color = clRed;
        // An empty bitmap still has a usable canvas; filling it and drawing from it must both be
        // harmless.
        bitmap.Canvas()->FillRect(Rect(0, 0, 10, 10));
        target.Canvas()->Draw(0, 0, bitmap);
    }
    EXPECT_EQ(InkBounds(target), TRect{});
}

TEST(GraphicsBitmap, RunawaySizeIsRefused) {
    TBitmap bitmap;
    // The product is 2^40 pixels, which becomes 0 when cut to 32 bits, so the limit has to be
    // checked in wider arithmetic. A refused size leaves the bitmap empty, as it was.
    EXPECT_THROW(bitmap.SetSize(1 << 20, 1 << 20), EOutOfResources);
    EXPECT_TRUE(bitmap.Empty());
}

}  // namespace
