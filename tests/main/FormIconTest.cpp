// The program's icon: the 32-pixel picture the window and the tray show, and the same drawing
// fitted to every size the icon theme asks for.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "Unit1/FormIconPicture.h"

namespace {

constexpr std::uint32_t kClear = 0;
constexpr std::uint32_t kEdge = 0xFF004000;
constexpr std::uint32_t kTile = 0xFF008000;
constexpr std::uint32_t kTrack = 0xFF000000;
constexpr std::uint32_t kBar = 0xFF808000;
constexpr std::uint32_t kBorder = 0xFF00FF00;

TEST(FormIcon, ThirtyTwoPixelPicture) {
    const auto argb = FormIconPixels(32);
    ASSERT_EQ(argb.size(), 32u * 32u);
    auto at = [&](int x, int y) { return argb[static_cast<std::size_t>(y * 32 + x)]; };
    struct Pixel {
        int x, y;
        std::uint32_t colour;
    };
    // Gauges at rows 6, 13 and 20, five rows high, columns 5 to 26; used 14, 8 and 18 of 20.
    const Pixel pixels[] = {
        {0, 0, kClear},  {31, 16, kClear},  {16, 31, kClear}, {1, 1, kEdge},     {30, 30, kEdge},
        {2, 2, kTile},   {29, 29, kTile},   {4, 8, kTile},    {27, 8, kTile},    {16, 5, kTile},
        {5, 6, kBorder}, {26, 10, kBorder}, {16, 6, kBorder}, {16, 10, kBorder}, {6, 7, kBar},
        {19, 9, kBar},   {20, 7, kTrack},   {25, 9, kTrack},  {16, 11, kTile},   {16, 12, kTile},
        {13, 14, kBar},  {14, 14, kTrack},  {23, 21, kBar},   {24, 21, kTrack},  {16, 24, kBorder},
        {16, 25, kTile},
    };
    for (const Pixel& p : pixels) {
        SCOPED_TRACE(::testing::Message() << p.x << "," << p.y);
        EXPECT_EQ(at(p.x, p.y), p.colour);
    }
}

// Every size keeps the drawing's parts whole: three gauges with a border and at least one row
// inside, apart from each other and inside the tile, in the drawing's colours only.
TEST(FormIcon, EachThemeSizeIsDrawnWhole) {
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const TFormIconLayout layout = FormIconLayout(size);
        const auto argb = FormIconPixels(size);
        ASSERT_EQ(argb.size(), static_cast<std::size_t>(size * size));
        const int tileInsideFirst = layout.TileLeft + layout.Line;
        const int tileInsideEnd = size - tileInsideFirst;
        EXPECT_GE(layout.Line, 1);
        EXPECT_GE(layout.GaugeLeft, tileInsideFirst);
        EXPECT_LE(layout.GaugeRight, tileInsideEnd);
        EXPECT_GE(layout.GaugeTops[0], tileInsideFirst);
        EXPECT_LE(layout.GaugeTops[2] + layout.GaugeHeight, tileInsideEnd);
        EXPECT_GE(layout.GaugeHeight, 2 * layout.Line + 1);
        for (int i = 0; i < 2; ++i)
            EXPECT_GT(layout.GaugeTops[i + 1], layout.GaugeTops[i] + layout.GaugeHeight);
        // The bars keep their order of lengths: 18 > 14 > 8 of 20.
        EXPECT_GT(layout.UsedWidths[2], layout.UsedWidths[0]);
        EXPECT_GT(layout.UsedWidths[0], layout.UsedWidths[1]);
        EXPECT_GT(layout.UsedWidths[1], 0);
        EXPECT_LT(layout.UsedWidths[2], layout.GaugeRight - layout.GaugeLeft - 2 * layout.Line);

        const std::set<std::uint32_t> colours(argb.begin(), argb.end());
        EXPECT_EQ(colours, (std::set<std::uint32_t>{kClear, kEdge, kTile, kTrack, kBar, kBorder}));
        // The middle row of each gauge: border, bar, track, border, from left to right.
        for (int i = 0; i < 3; ++i) {
            const int y = layout.GaugeTops[i] + layout.GaugeHeight / 2;
            auto at = [&](int x) { return argb[static_cast<std::size_t>(y * size + x)]; };
            const int inside = layout.GaugeLeft + layout.Line;
            EXPECT_EQ(at(layout.GaugeLeft), kBorder);
            EXPECT_EQ(at(inside), kBar);
            EXPECT_EQ(at(inside + layout.UsedWidths[i] - 1), kBar);
            EXPECT_EQ(at(inside + layout.UsedWidths[i]), kTrack);
            EXPECT_EQ(at(layout.GaugeRight - 1), kBorder);
            EXPECT_EQ(at(layout.GaugeRight), kTile);
        }
    }
}

}  // namespace
