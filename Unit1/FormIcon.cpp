#include "Unit1/FormIcon.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::uint32_t kOpaque = 0xFF000000;
constexpr std::uint32_t kTileEdge = kOpaque | 0x004000;
constexpr std::uint32_t kTile = kOpaque | 0x008000;
constexpr std::uint32_t kTrack = kOpaque | 0x000000;
constexpr std::uint32_t kBar = kOpaque | 0x808000;
constexpr std::uint32_t kFree = kOpaque | 0x00FF00;

}  // namespace

void DrawFormIcon(TIcon& icon) {
    constexpr int kSize = 32;
    // Three gauges, each a track with its used part, as in the window.
    constexpr int kTops[] = {6, 13, 20};
    constexpr int kUsed[] = {14, 8, 18};
    std::vector<std::uint32_t> argb(kSize * kSize, 0);
    for (int y = 1; y < kSize - 1; ++y) {
        for (int x = 1; x < kSize - 1; ++x) {
            const bool edge = x == 1 || y == 1 || x == kSize - 2 || y == kSize - 2;
            argb[y * kSize + x] = edge ? kTileEdge : kTile;
        }
    }
    for (int gauge = 0; gauge < 3; ++gauge) {
        for (int y = kTops[gauge]; y < kTops[gauge] + 5; ++y) {
            for (int x = 5; x < 27; ++x) {
                const bool border = y == kTops[gauge] || y == kTops[gauge] + 4 || x == 5 || x == 26;
                argb[y * kSize + x] = border ? kFree : (x < 6 + kUsed[gauge] ? kBar : kTrack);
            }
        }
    }
    icon.SetImage(kSize, kSize, std::move(argb));
}

void DrawCloseMark(TBitmap& bitmap) {
    constexpr int kSize = 16;
    bitmap.SetSize(kSize, kSize);
    TCanvas& canvas = *bitmap.Canvas();
    canvas.Brush()->Color = clSilver;
    canvas.FillRect(Rect(0, 0, kSize, kSize));
    // Two diagonals, two pixels thick, in red.
    for (int i = 3; i < 13; ++i) {
        for (int d = 0; d < 2; ++d) {
            canvas.SetPixel(i + d, i, clRed);
            canvas.SetPixel(kSize - 1 - i - d, i, clRed);
        }
    }
}
