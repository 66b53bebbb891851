#include "Unit1/FormIconPicture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// The drawing is designed on a 32-pixel grid; the other sizes take its proportions.
constexpr int kDesignSize = 32;
constexpr int kDesignGaugeHeight = 5;
constexpr int kDesignGaugeGap = 2;
constexpr int kDesignGaugeLeft = 5;
// The used share of each gauge, in twentieths of its inside.
constexpr std::array<int, 3> kUsedTwentieths = {14, 8, 18};

int Scaled(int designLength, int size) {
    return static_cast<int>(std::lround(static_cast<double>(designLength) * size / kDesignSize));
}

}  // namespace

TFormIconLayout FormIconLayout(int size) {
    TFormIconLayout layout;
    layout.Size = size;
    // Lines stay one pixel thick up to the design size and grow in whole pixels above it, so the
    // small sizes stay sharp.
    layout.Line = std::max(1, size / kDesignSize);
    layout.TileLeft = layout.Line;
    layout.GaugeLeft = Scaled(kDesignGaugeLeft, size);
    layout.GaugeRight = size - layout.GaugeLeft;
    // A gauge needs its two borders and at least one row of inside.
    layout.GaugeHeight = std::max(2 * layout.Line + 1, Scaled(kDesignGaugeHeight, size));
    const int gap = std::max(1, Scaled(kDesignGaugeGap, size));
    const int first = (size - (3 * layout.GaugeHeight + 2 * gap)) / 2;
    const int inside = layout.GaugeRight - layout.GaugeLeft - 2 * layout.Line;
    for (std::size_t i = 0; i < 3; ++i) {
        layout.GaugeTops[i] = first + static_cast<int>(i) * (layout.GaugeHeight + gap);
        layout.UsedWidths[i] = static_cast<int>(std::lround(inside * kUsedTwentieths[i] / 20.0));
    }
    return layout;
}

std::vector<std::uint32_t> FormIconPixels(int size) {
    const TFormIconLayout layout = FormIconLayout(size);
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
    auto fill = [&](int left, int top, int right, int bottom, std::uint32_t colour) {
        for (int y = top; y < bottom; ++y) {
            const auto row = argb.begin() + static_cast<std::ptrdiff_t>(y) * size;
            std::fill(row + left, row + right, colour);
        }
    };
    const int line = layout.Line;
    const int tileFar = size - layout.TileLeft;
    fill(layout.TileLeft, layout.TileLeft, tileFar, tileFar, kFormIconTileEdge);
    fill(layout.TileLeft + line, layout.TileLeft + line, tileFar - line, tileFar - line, kFormIconTile);
    for (std::size_t i = 0; i < 3; ++i) {
        const int top = layout.GaugeTops[i];
        const int bottom = top + layout.GaugeHeight;
        fill(layout.GaugeLeft, top, layout.GaugeRight, bottom, kFormIconBorder);
        fill(layout.GaugeLeft + line, top + line, layout.GaugeRight - line, bottom - line, kFormIconTrack);
        const int usedLeft = layout.GaugeLeft + line;
        fill(usedLeft, top + line, usedLeft + layout.UsedWidths[i], bottom - line, kFormIconBar);
    }
    return argb;
}
