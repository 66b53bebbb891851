// The icon as a StatusNotifierItem carries it: ARGB32 pictures in network byte order.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/backend/Backend.h"

namespace quorvel::backend::x11 {

struct SniPixmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;  // A, R, G, B per pixel, row by row
};

// The icon scaled to each size hosts commonly draw at, so that none of them scales it again;
// nothing for an empty icon.
std::vector<SniPixmap> sniPixmaps(const Image& icon);

}  // namespace quorvel::backend::x11
