// Our 0x00RRGGBB pixels in and out of a visual whose channels sit elsewhere or have fewer levels
// (a 16-bit server, a 30-bit one), for the rare display where they cannot go as they are.
#pragma once

#include "platform/backend/x11/x11_xlib.h"

#include <bit>
#include <cstdint>

namespace quorvel::backend::x11 {

// A 0..255 channel in a visual's mask, rounded to the nearest level it has.
inline unsigned long toVisualChannel(unsigned long value, unsigned long mask) {
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    const unsigned long max = mask >> shift;
    return ((value * max + 127) / 255) << shift;
}

// A visual's channel as 0..255, its top level as 255.
inline unsigned long fromVisualChannel(unsigned long pixel, unsigned long mask) {
    if (!mask) return 0;
    const int shift = std::countr_zero(mask);
    return ((pixel & mask) >> shift) * 255 / (mask >> shift);
}

inline unsigned long toVisualPixel(std::uint32_t rgb, const Visual& visual) {
    return toVisualChannel((rgb >> 16) & 0xFF, visual.red_mask) |
           toVisualChannel((rgb >> 8) & 0xFF, visual.green_mask) |
           toVisualChannel(rgb & 0xFF, visual.blue_mask);
}

inline std::uint32_t fromVisualPixel(unsigned long pixel, const Visual& visual) {
    return static_cast<std::uint32_t>(fromVisualChannel(pixel, visual.red_mask) << 16 |
                                      fromVisualChannel(pixel, visual.green_mask) << 8 |
                                      fromVisualChannel(pixel, visual.blue_mask));
}

}  // namespace quorvel::backend::x11
