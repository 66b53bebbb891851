// The picture of the program's icon at any size: a green tile with three small gauges. The window,
// the tray and the installed icon theme files all come from this one drawing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Where the parts of the picture lie at one size, in whole pixels (right and bottom exclusive).
struct TFormIconLayout {
    int Size = 0;
    int Line = 0;       // the width of the tile's edge and of the gauges' borders
    int TileLeft = 0;   // the tile spans [TileLeft, Size - TileLeft) both ways
    int GaugeLeft = 0;  // each gauge spans [GaugeLeft, GaugeRight) across
    int GaugeRight = 0;
    int GaugeHeight = 0;
    std::array<int, 3> GaugeTops{};
    std::array<int, 3> UsedWidths{};  // the used part of each gauge, inside its border
};

// The colours, 0xAARRGGBB.
inline constexpr std::uint32_t kFormIconTileEdge = 0xFF004000;
inline constexpr std::uint32_t kFormIconTile = 0xFF008000;
inline constexpr std::uint32_t kFormIconTrack = 0xFF000000;
inline constexpr std::uint32_t kFormIconBar = 0xFF808000;
inline constexpr std::uint32_t kFormIconBorder = 0xFF00FF00;

// The layout for a square of `size` pixels (16 or more), fitted to whole pixels at that size
// rather than scaled from another.
TFormIconLayout FormIconLayout(int size);

// The picture, size x size pixels in rows, straight alpha (transparent outside the tile).
std::vector<std::uint32_t> FormIconPixels(int size);
