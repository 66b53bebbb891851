// Pixel-level helpers shared by the canvas files. Everything here works in surface coordinates
// (canvas coordinates already moved by the surface origin) and in 64 bits, so that huge or
// negative canvas coordinates can neither overflow nor write outside the surface.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/vcl/Graphics.h"

namespace raster {

using i64 = std::int64_t;
__extension__ typedef __int128 i128;

// a * b / c without overflow, truncated toward zero.
inline i64 MulDiv(i64 a, i64 b, i64 c) { return static_cast<i64>(i128{a} * b / c); }

// The pixels a canvas may write: its clip rectangle within the surface; empty without pixels.
inline TRect WritableArea(const TSurface& s) {
    if (s.pixels == nullptr || s.width <= 0 || s.height <= 0) return {};
    return IntersectRect(s.clip, TRect{0, 0, s.width, s.height});
}

inline std::uint32_t* PixelAt(const TSurface& s, int x, int y) {
    return s.pixels + static_cast<std::ptrdiff_t>(y) * s.stride + x;
}

// A rectangle given in 64-bit surface coordinates, cut down to `area`.
inline TRect ClipRect(const TRect& area, i64 left, i64 top, i64 right, i64 bottom) {
    const TRect r{static_cast<int>(std::clamp<i64>(left, area.Left, area.Right)),
                  static_cast<int>(std::clamp<i64>(top, area.Top, area.Bottom)),
                  static_cast<int>(std::clamp<i64>(right, area.Left, area.Right)),
                  static_cast<int>(std::clamp<i64>(bottom, area.Top, area.Bottom))};
    return r.IsEmpty() ? TRect{} : r;
}

// A canvas rectangle (right and bottom excluded) in surface coordinates, clipped.
inline TRect CanvasToSurface(const TSurface& s, const TRect& r) {
    const TRect area = WritableArea(s);
    if (area.IsEmpty()) return {};
    return ClipRect(area, i64{r.Left} + s.origin.X, i64{r.Top} + s.origin.Y, i64{r.Right} + s.origin.X,
                    i64{r.Bottom} + s.origin.Y);
}

// Fills the pixels x0 <= x < x1 of row y, clipped to area.
inline void FillSpan(const TSurface& s, const TRect& area, i64 y, i64 x0, i64 x1, std::uint32_t pixel) {
    if (y < area.Top || y >= area.Bottom) return;
    const i64 from = std::max<i64>(x0, area.Left);
    const i64 to = std::min<i64>(x1, area.Right);
    if (from >= to) return;
    std::uint32_t* row = PixelAt(s, 0, static_cast<int>(y));
    std::fill(row + from, row + to, pixel);
}

inline void FillArea(const TSurface& s, const TRect& clipped, std::uint32_t pixel) {
    for (int y = clipped.Top; y < clipped.Bottom; ++y)
        std::fill(PixelAt(s, clipped.Left, y), PixelAt(s, clipped.Right, y), pixel);
}

inline void Plot(const TSurface& s, const TRect& area, i64 x, i64 y, std::uint32_t pixel) {
    if (x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom)
        *PixelAt(s, static_cast<int>(x), static_cast<int>(y)) = pixel;
}

// A one-pixel line from (x0, y0) to (x1, y1), the end point drawn only when includeEnd.
void DrawLine(const TSurface& s, const TRect& area, i64 x0, i64 y0, i64 x1, i64 y1, std::uint32_t pixel,
              bool includeEnd);

// Blends a colour over a pixel with a coverage of 0 (nothing) to 255 (the colour itself).
inline std::uint32_t Blend(std::uint32_t under, std::uint32_t over, unsigned coverage) {
    if (coverage >= 255) return over;
    const unsigned keep = 255 - coverage;
    const auto channel = [&](unsigned shift) {
        const unsigned a = (under >> shift) & 0xFFu;
        const unsigned b = (over >> shift) & 0xFFu;
        return ((a * keep + b * coverage + 127) / 255) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

}  // namespace raster
