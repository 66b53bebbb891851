// Small helpers for pixel tests: a bitmap filled with one colour, and where ink landed on it.
#pragma once

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/vcl/Graphics.h"

namespace quorvel::testing {

constexpr TColor kPaper = clWhite;

// A bitmap of the given size, every pixel `paper`.
inline void Prepare(TBitmap& bitmap, int width, int height, TColor paper = kPaper) {
    bitmap.SetSize(width, height);
    bitmap.Canvas()->Brush()->Style = bsSolid;
    bitmap.Canvas()->Brush()->Color = paper;
    bitmap.Canvas()->FillRect(Rect(0, 0, width, height));
}

// The smallest rectangle holding every pixel that is not `paper`; empty when there is none.
inline TRect InkBounds(TBitmap& bitmap, TColor paper = kPaper) {
    TRect r{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
    bool any = false;
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            if (bitmap.Canvas()->Pixel(x, y) == paper) continue;
            any = true;
            r = TRect{std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1),
                      std::max(r.Bottom, y + 1)};
        }
    }
    return any ? r : TRect{};
}

inline int CountPixels(TBitmap& bitmap, TColor color) {
    int count = 0;
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) count += bitmap.Canvas()->Pixel(x, y) == color;
    return count;
}

inline std::string TestData(const std::string& relative) {
    const char* root = std::getenv("QUORVEL_TEST_DATA");
    return std::string(root != nullptr ? root : "tests/data") + "/" + relative;
}

}  // namespace quorvel::testing

inline std::ostream& operator<<(std::ostream& out, const TRect& r) {
    return out << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}
