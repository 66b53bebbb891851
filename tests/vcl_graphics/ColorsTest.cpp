#include <gtest/gtest.h>

#include "platform/vcl/Types.h"

namespace {

struct ColorCase {
    TColor color;
    std::uint32_t pixel;  // 0x00RRGGBB
};

TEST(GraphicsColors, ColorToPixelSwapsToRgbAndResolvesSystemColours) {
    const ColorCase cases[] = {
        {clRed, 0xFF0000},          {clLime, 0x00FF00},          {clBlue, 0x0000FF},
        {clOlive, 0x808000},        {clNavy, 0x000080},          {clTeal, 0x008080},
        {0x00123456, 0x563412},     {clWindow, 0xFFFFFF},        {clWindowFrame, 0x000000},
        {clWindowText, 0x000000},   {clBtnFace, 0xC0C0C0},       {clBtnShadow, 0x808080},
        {clBtnHighlight, 0xFFFFFF}, {cl3DDkShadow, 0x404040},    {cl3DLight, 0xE0E0E0},
        {clGrayText, 0x808080},     {clMenu, 0xC0C0C0},          {clMenuText, 0x000000},
        {clHighlight, 0x000080},    {clHighlightText, 0xFFFFFF}, {clInfoBk, 0xFFFFE1},
        {clInfoText, 0x000000},     {0x800000FF, 0x000000},  // an index beyond the palette
    };
    for (const ColorCase& c : cases) {
        EXPECT_EQ(ColorToPixel(c.color), c.pixel) << std::hex << c.color;
        EXPECT_EQ(PixelToColor(c.pixel), ColorToRGB(c.color)) << std::hex << c.color;
    }
}

TEST(GraphicsColors, ColorToRgbClearsTheTopByteOfPlainColours) {
    EXPECT_EQ(ColorToRGB(0x02FF8000), 0x00FF8000u);
    EXPECT_EQ(ColorToRGB(clBtnFace), clSilver);
    EXPECT_EQ(PixelToColor(0xFF112233), 0x00332211u);
}

}  // namespace
