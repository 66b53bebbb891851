// Line rasterisation with clipping done before stepping, so a line thousands of millions of
// pixels long costs no more than the part of it that lies on the surface.
#include <algorithm>
#include <cstdlib>

#include "platform/vcl/graphics/Raster.h"

namespace quorvel::raster {
namespace {

// Position along the minor axis at step i of `major` steps: rounded to nearest, halves away
// from the start, which matches a Bresenham walk with its error term starting at major / 2.
i64 MinorOffset(i64 i, i64 major, i64 minor) {
    return static_cast<i64>((i128{2} * i * minor + major) / (i128{2} * major));
}

}  // namespace

void DrawLine(const TSurface& s, const TRect& deviceArea, i64 x0, i64 y0, i64 x1, i64 y1, std::uint32_t pixel,
              bool includeEnd) {
    if (deviceArea.IsEmpty()) return;
    const TRect area = SurfaceArea(s, deviceArea);
    const i64 dx = x1 - x0;
    const i64 dy = y1 - y0;
    if (dx == 0 && dy == 0) {
        if (includeEnd) Plot(s, deviceArea, x0, y0, pixel);
        return;
    }
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const i64 major = xMajor ? std::abs(dx) : std::abs(dy);
    const i64 minor = xMajor ? std::abs(dy) : std::abs(dx);
    const i64 majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const i64 minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const i64 majorStart = xMajor ? x0 : y0;
    const i64 minorStart = xMajor ? y0 : x0;
    const i64 lowMajor = xMajor ? area.Left : area.Top;
    const i64 highMajor = (xMajor ? area.Right : area.Bottom) - 1;
    const i64 lowMinor = xMajor ? area.Top : area.Left;
    const i64 highMinor = (xMajor ? area.Bottom : area.Right) - 1;

    // Steps whose major coordinate lies on the area.
    i64 first = majorStep > 0 ? lowMajor - majorStart : majorStart - highMajor;
    i64 last = majorStep > 0 ? highMajor - majorStart : majorStart - lowMajor;
    first = std::max<i64>(first, 0);
    last = std::min<i64>(last, includeEnd ? major : major - 1);
    for (i64 i = first; i <= last; ++i) {
        const i64 m = majorStart + majorStep * i;
        const i64 n = minorStart + minorStep * MinorOffset(i, major, minor);
        if (n < lowMinor || n > highMinor) continue;
        if (!s.scale.IsOne())
            Plot(s, deviceArea, xMajor ? m : n, xMajor ? n : m, pixel);
        else if (xMajor)
            *PixelAt(s, static_cast<int>(m), static_cast<int>(n)) = pixel;
        else
            *PixelAt(s, static_cast<int>(n), static_cast<int>(m)) = pixel;
    }
}

}  // namespace quorvel::raster
