// Icons: handles in the process-wide table, copies with their own handle, alpha blending.
#include <gtest/gtest.h>

#include "PixelTestSupport.h"

namespace {

// Follows icon handles through the process-wide table: setting a picture registers it, while
// clearing it, assigning null or destroying the icon makes the old handle resolve to null. Copies
// carry the same pixels under a handle of their own, so either icon can change without touching
// the other. The last test draws onto a black bitmap to check the blending.
TEST(GraphicsIcon, HandleExistsExactlyWhileThereIsAPicture) {
    TIcon icon;
    EXPECT_EQ(icon.Handle(), 0u);
    EXPECT_TRUE(icon.Empty());
    icon.SetImage(2, 2, {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0x00000000});
    const HICON handle = icon.Handle();
    ASSERT_NE(handle, 0u);
    ASSERT_NE(IconImageOf(handle), nullptr);
    EXPECT_EQ(IconImageOf(handle)->argb[1], 0xFF00FF00u);
    EXPECT_EQ(icon.Width(), 2);
    icon.SetImage(0, 0, {});
    EXPECT_EQ(icon.Handle(), 0u);
    EXPECT_EQ(IconImageOf(handle), nullptr);
}

TEST(GraphicsIcon, AssignCopiesThePictureUnderANewHandle) {
    HICON copyHandle = 0;
    {
        TIcon original;
        original.SetImage(1, 2, {0xFF123456, 0x80ABCDEF});
        TIcon copy;
        copy.Assign(&original);
        copyHandle = copy.Handle();
        ASSERT_NE(copyHandle, 0u);
        EXPECT_NE(copyHandle, original.Handle());
        EXPECT_EQ(IconImageOf(copyHandle)->argb, IconImageOf(original.Handle())->argb);
        original.SetImage(1, 1, {0xFF000000});
        EXPECT_EQ(copy.Height(), 2);  // the copy does not follow its source
        TIcon empty;
        copy.Assign(&empty);
        EXPECT_EQ(copy.Handle(), 0u);
        copy.Assign(&original);
        copyHandle = copy.Handle();
        copy.Assign(nullptr);
        EXPECT_EQ(copy.Handle(), 0u);
        // The copy needs a live handle again before the scope ends, so that the check after it
        // tests the destructor rather than the null assignment.
        copy.Assign(&original);
        copyHandle = copy.Handle();
    }
    EXPECT_EQ(IconImageOf(copyHandle), nullptr);  // released with the icon
}

TEST(GraphicsIcon, RegisteredImagesHaveDistinctHandlesUntilReleased) {
    const HICON a = RegisterIconImage(IconImage{1, 1, {0xFFFFFFFF}});
    const HICON b = RegisterIconImage(IconImage{1, 1, {0xFF000000}});
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    ReleaseIconImage(a);
    EXPECT_EQ(IconImageOf(a), nullptr);
    // Releasing one image must leave the other registered.
    EXPECT_EQ(IconImageOf(b)->argb[0], 0xFF000000u);
    ReleaseIconImage(b);
    EXPECT_EQ(IconImageOf(12345), nullptr);
}

TEST(GraphicsIcon, DrawBlendsByAlpha) {
    TIcon icon;
    icon.SetImage(3, 1, {0x00FF0000, 0xFFFF0000, 0x80FF0000});  // transparent, opaque, half red
    TBitmap target;
    quorvel::testing::Prepare(target, 5, 3, clBlack);
    target.Canvas()->Draw(1, 1, icon);
    EXPECT_EQ(target.Canvas()->Pixel(1, 1), clBlack);
    EXPECT_EQ(target.Canvas()->Pixel(2, 1), clRed);
    // Half red over black gives 255 * 128 / 255 = 128, or 0x80, and TColor keeps red in its lowest
    // byte.
    EXPECT_EQ(target.Canvas()->Pixel(3, 1), 0x000080u);
    // Right and bottom are exclusive: ink at x 2 and 3 in row 1 gives 2, 1, 4, 2. The transparent
    // pixel at x 1 leaves no ink.
    EXPECT_EQ(quorvel::testing::InkBounds(target, clBlack), Rect(2, 1, 4, 2));
}

}  // namespace
