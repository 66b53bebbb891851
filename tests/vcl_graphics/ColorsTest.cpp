// Colours as they reach the screen: each named colour and each system colour the windows use,
// painted by a canvas and read back from its framebuffer as 0xRRGGBB.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/vcl/Graphics.h"
#include "platform/vcl/Types.h"

namespace {

struct ColorCase {
    const char* name;
    TColor color;
    std::uint32_t shown;  // 0xRRGGBB, as the user sees it
};

void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }

std::string CaseName(const testing::TestParamInfo<ColorCase>& info) { return info.param.name; }

// The framebuffer pixel a canvas paints for `color`.
std::uint32_t Painted(TColor color) {
    TBitmap bitmap;
    bitmap.SetSize(2, 2);
    bitmap.Canvas()->Brush()->Style = bsSolid;
    bitmap.Canvas()->Brush()->Color = color;
    bitmap.Canvas()->FillRect(Rect(0, 0, 2, 2));
    return bitmap.Pixels()[3];
}

class PaintedColour : public ::testing::TestWithParam<ColorCase> {};

TEST_P(PaintedColour, ShowsItsRgbValueAndReadsBackAsThatColour) {
    const ColorCase& c = GetParam();
    EXPECT_EQ(Painted(c.color), c.shown) << std::hex << Painted(c.color);
    EXPECT_EQ(ColorToPixel(c.color), c.shown);
    // A pixel read back is a plain colour (red in the lowest byte), never a system colour.
    EXPECT_EQ(PixelToColor(c.shown), ColorToRGB(c.color));
    EXPECT_EQ(PixelToColor(c.shown) & 0xFF000000u, 0u);
}

// The program's named colours, with the RGB values its windows are drawn in.
INSTANTIATE_TEST_SUITE_P(
    Named, PaintedColour,
    testing::Values(ColorCase{"black", clBlack, 0x000000}, ColorCase{"white", clWhite, 0xFFFFFF},
                    ColorCase{"green", clGreen, 0x008000}, ColorCase{"lime", clLime, 0x00FF00},
                    ColorCase{"yellow", clYellow, 0xFFFF00}, ColorCase{"olive", clOlive, 0x808000},
                    ColorCase{"silver", clSilver, 0xC0C0C0}, ColorCase{"teal", clTeal, 0x008080},
                    ColorCase{"navy", clNavy, 0x000080}, ColorCase{"blue", clBlue, 0x0000FF},
                    ColorCase{"red", clRed, 0xFF0000},
                    // Any other value is blue, green, red from the top byte down.
                    ColorCase{"plain_bgr", 0x00123456, 0x563412}),
    CaseName);

// System colours the toolkit resolves as the classic desktop scheme shows them: window and text,
// the buttons' face and bevels, grey text, the menu and its selection, the tip.
INSTANTIATE_TEST_SUITE_P(
    System, PaintedColour,
    testing::Values(
        ColorCase{"window", clWindow, 0xFFFFFF}, ColorCase{"window_frame", clWindowFrame, 0x000000},
        ColorCase{"window_text", clWindowText, 0x000000}, ColorCase{"button_face", clBtnFace, 0xC0C0C0},
        ColorCase{"button_shadow", clBtnShadow, 0x808080},
        ColorCase{"button_highlight", clBtnHighlight, 0xFFFFFF},
        ColorCase{"dark_shadow", cl3DDkShadow, 0x404040}, ColorCase{"light", cl3DLight, 0xE0E0E0},
        ColorCase{"grey_text", clGrayText, 0x808080}, ColorCase{"menu", clMenu, 0xC0C0C0},
        ColorCase{"menu_text", clMenuText, 0x000000}, ColorCase{"highlight", clHighlight, 0x000080},
        ColorCase{"highlight_text", clHighlightText, 0xFFFFFF},
        ColorCase{"tip_background", clInfoBk, 0xFFFFE1}, ColorCase{"tip_text", clInfoText, 0x000000},
        // A system colour beyond the scheme has no colour of its own: black keeps it visible.
        ColorCase{"beyond_the_scheme", 0x800000FF, 0x000000}),
    CaseName);

TEST(GraphicsColors, ColorToRgbClearsTheTopByteOfPlainColours) {
    EXPECT_EQ(ColorToRGB(0x02FF8000), 0x00FF8000u);
    EXPECT_EQ(ColorToRGB(clBtnFace), clSilver);
    EXPECT_EQ(PixelToColor(0xFF112233), 0x00332211u);
}

}  // namespace
