// Pixel-level helpers shared by the canvas files. Everything here works in 64 bits, so that huge
// or negative canvas coordinates can neither overflow nor write outside the surface. Surface
// coordinates are canvas coordinates moved by the surface origin; device coordinates index the
// pixel array, surface edge x at DeviceX(s, x) (round(x * scale) on the window's grid). Areas
// (TRect) are in device coordinates.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "platform/vcl/Graphics.h"

namespace quorvel::raster {

using i64 = std::int64_t;
__extension__ typedef __int128 i128;

// a * b / c without overflow, truncated toward zero.
inline i64 MulDiv(i64 a, i64 b, i64 c) { return static_cast<i64>(i128{a} * b / c); }

// a / b rounded down and up (b > 0).
inline i64 FloorDiv(i64 a, i64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
inline i64 CeilDiv(i64 a, i64 b) { return -FloorDiv(-a, b); }

// The device edge of a surface edge, on each axis.
inline i64 DeviceX(const TSurface& s, i64 x) {
    return s.scale.IsOne() ? x : s.scale.Edge(x + s.grid.X) - s.scale.Edge(s.grid.X);
}
inline i64 DeviceY(const TSurface& s, i64 y) {
    return s.scale.IsOne() ? y : s.scale.Edge(y + s.grid.Y) - s.scale.Edge(s.grid.Y);
}
// The surface pixel that covers a device pixel, on each axis.
inline i64 SurfaceX(const TSurface& s, i64 x) {
    return s.scale.IsOne() ? x : s.scale.PixelAt(x + s.scale.Edge(s.grid.X)) - s.grid.X;
}
inline i64 SurfaceY(const TSurface& s, i64 y) {
    return s.scale.IsOne() ? y : s.scale.PixelAt(y + s.scale.Edge(s.grid.Y)) - s.grid.Y;
}

// The pixels a canvas may write: its clip rectangle within the surface, in device pixels; empty
// without pixels.
inline TRect WritableArea(const TSurface& s) {
    if (s.pixels == nullptr || s.width <= 0 || s.height <= 0) return {};
    const TRect clip =
        s.scale.IsOne()
            ? s.clip
            : TRect{static_cast<int>(DeviceX(s, s.clip.Left)), static_cast<int>(DeviceY(s, s.clip.Top)),
                    static_cast<int>(DeviceX(s, s.clip.Right)), static_cast<int>(DeviceY(s, s.clip.Bottom))};
    return IntersectRect(clip, TRect{0, 0, s.width, s.height});
}

// The surface pixels that touch a device area.
inline TRect SurfaceArea(const TSurface& s, const TRect& device) {
    if (s.scale.IsOne() || device.IsEmpty()) return device;
    return TRect{static_cast<int>(SurfaceX(s, device.Left)), static_cast<int>(SurfaceY(s, device.Top)),
                 static_cast<int>(SurfaceX(s, i64{device.Right} - 1) + 1),
                 static_cast<int>(SurfaceY(s, i64{device.Bottom} - 1) + 1)};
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

// A rectangle in surface coordinates as device pixels, cut down to `area`.
inline TRect ScaledClipRect(const TSurface& s, const TRect& area, i64 left, i64 top, i64 right, i64 bottom) {
    return ClipRect(area, DeviceX(s, left), DeviceY(s, top), DeviceX(s, right), DeviceY(s, bottom));
}

// A canvas rectangle (right and bottom excluded) in device coordinates, clipped.
inline TRect CanvasToSurface(const TSurface& s, const TRect& r) {
    const TRect area = WritableArea(s);
    if (area.IsEmpty()) return {};
    return ScaledClipRect(s, area, i64{r.Left} + s.origin.X, i64{r.Top} + s.origin.Y,
                          i64{r.Right} + s.origin.X, i64{r.Bottom} + s.origin.Y);
}

inline void FillArea(const TSurface& s, const TRect& clipped, std::uint32_t pixel) {
    for (int y = clipped.Top; y < clipped.Bottom; ++y)
        std::fill(PixelAt(s, clipped.Left, y), PixelAt(s, clipped.Right, y), pixel);
}

// Fills the surface pixels x0 <= x < x1 of surface row y, clipped to the device area.
inline void FillSpan(const TSurface& s, const TRect& area, i64 y, i64 x0, i64 x1, std::uint32_t pixel) {
    if (!s.scale.IsOne()) {
        FillArea(s, ScaledClipRect(s, area, x0, y, x1, y + 1), pixel);
        return;
    }
    if (y < area.Top || y >= area.Bottom) return;
    const i64 from = std::max<i64>(x0, area.Left);
    const i64 to = std::min<i64>(x1, area.Right);
    if (from >= to) return;
    std::uint32_t* row = PixelAt(s, 0, static_cast<int>(y));
    std::fill(row + from, row + to, pixel);
}

// Sets one surface pixel, clipped to the device area.
inline void Plot(const TSurface& s, const TRect& area, i64 x, i64 y, std::uint32_t pixel) {
    if (!s.scale.IsOne()) {
        FillArea(s, ScaledClipRect(s, area, x, y, x + 1, y + 1), pixel);
        return;
    }
    if (x >= area.Left && x < area.Right && y >= area.Top && y < area.Bottom)
        *PixelAt(s, static_cast<int>(x), static_cast<int>(y)) = pixel;
}

// A one-pixel line from (x0, y0) to (x1, y1) in surface coordinates, clipped to the device area;
// the end point drawn only when includeEnd.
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

}  // namespace quorvel::raster
