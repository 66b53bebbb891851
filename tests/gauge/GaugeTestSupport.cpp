/*
 * Sets up a known font, paints controls into bitmaps and reads the pixels back for comparison.
 * Render hands the caller an image of its own, and the other helpers look at it through PixelAt,
 * so colours are compared as TColor. RegisterTestFont must run before text is painted in the font
 * that UseTestFont selects.
 */
#include "tests/gauge/GaugeTestSupport.h"

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace quorvel::testing {

void RegisterTestFont() {
    // The static's initializer runs on the first call only. Without the environment variable the
    // path is relative to the working directory.
    static const bool Registered = [] {
        const char* Data = std::getenv("QUORVEL_TEST_DATA");
        AddApplicationFontFile(std::string(Data != nullptr ? Data : "tests/data") + "/fonts/QuorvelTest.bdf");
        return true;
    }();
    (void)Registered;
}

void UseTestFont(TFont& Font, int Height, TColor Color) {
    Font.SetName("Quorvel Test");
    Font.SetHeight(Height);
    Font.SetColor(Color);
}

std::unique_ptr<TBitmap> Render(TControl& Control, int Width, int Height, TColor Background) {
    auto Image = std::make_unique<TBitmap>();
    Image->SetSize(Width, Height);
    Image->Canvas()->Brush()->Color = Background;
    Image->Canvas()->FillRect(Rect(0, 0, Width, Height));
    const TSurface& Surface = Image->Canvas()->Surface();
    Control.PaintTo(Surface, Surface.clip);
    return Image;
}

TColor PixelAt(const TBitmap& Image, int X, int Y) {
    // Rows lie one after another; X and Y are not checked and must be inside the image.
    return PixelToColor(Image.Pixels()[static_cast<std::size_t>(Y) * static_cast<std::size_t>(Image.Width()) +
                                       static_cast<std::size_t>(X)]);
}

bool HasColorIn(const TBitmap& Image, const TRect& Area, TColor Color) {
    for (int Y = Area.Top; Y < Area.Bottom; ++Y)
        for (int X = Area.Left; X < Area.Right; ++X)
            if (PixelAt(Image, X, Y) == Color) return true;
    return false;
}

void ExpectSameImage(const TBitmap& Actual, const TBitmap& Expected) {
    // Unequal sizes return from this helper, not from the calling test, before PixelAt could index
    // past the smaller image.
    ASSERT_EQ(Actual.Width(), Expected.Width());
    ASSERT_EQ(Actual.Height(), Expected.Height());
    int Differences = 0;
    for (int Y = 0; Y < Actual.Height(); ++Y) {
        for (int X = 0; X < Actual.Width(); ++X) {
            const TColor Got = PixelAt(Actual, X, Y);
            const TColor Want = PixelAt(Expected, X, Y);
            if (Got != Want && ++Differences <= 5)
                ADD_FAILURE() << "pixel (" << X << ", " << Y << ") is " << std::hex << Got << ", expected "
                              << Want;
        }
    }
    EXPECT_EQ(Differences, 0) << "pixels differ";
}

}  // namespace quorvel::testing
