/*
 * Places an icon in the space given to it, resamples it and blends it onto opaque pixels. The two
 * placement functions only compute rectangles, centred with integer division. Scaling is
 * separable: filterTaps lists the weighted source samples for each column and each row, and
 * scaleImage multiplies the two weights for each output pixel. Colours stay straight-alpha in and
 * out, and are premultiplied only inside the sums. No state is kept between calls.
 */
#include "platform/backend/IconScaling.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quorvel::backend {
namespace {

struct Tap {
    int index;
    double weight;
};

// Per destination column (or row), the source samples and their weights, summing to 1.
std::vector<std::vector<Tap>> filterTaps(int sourceSize, int targetSize) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(targetSize));
    const double scale = static_cast<double>(sourceSize) / targetSize;
    for (int d = 0; d < targetSize; ++d) {
        auto& row = taps[static_cast<std::size_t>(d)];
        // Shrinking: each target pixel averages the source span it covers. From 3 samples to 2,
        // scale is 1.5 and target 0 covers 0 to 1.5, so sample 0 weighs 2/3 and sample 1 weighs
        // 1/3.
        if (scale >= 1.0) {
            const double from = d * scale;
            const double to = from + scale;
            for (int s = static_cast<int>(from); s < sourceSize && s < to; ++s) {
                const double covered = std::min<double>(s + 1, to) - std::max<double>(s, from);
                if (covered > 0) row.push_back({s, covered / scale});
            }
        } else {
            // Growing: pixel centres are aligned, hence the halves. From 2 samples to 4, target 1
            // has its centre at 0.25 and takes 0.75 of sample 0 and 0.25 of sample 1. Target 0
            // lies at -0.25, so both its taps clamp to sample 0 and the weights still sum to 1.
            const double centre = (d + 0.5) * scale - 0.5;
            const int s0 = static_cast<int>(std::floor(centre));
            const double f = centre - s0;
            row.push_back({std::clamp(s0, 0, sourceSize - 1), 1.0 - f});
            row.push_back({std::clamp(s0 + 1, 0, sourceSize - 1), f});
        }
    }
    return taps;
}

double channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

std::uint32_t toByte(double value) {
    return static_cast<std::uint32_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

Rect fitIcon(Size icon, Size box) {
    if (icon.width <= 0 || icon.height <= 0 || box.width <= 0 || box.height <= 0) return {};
    int width = box.width;
    // Tries the full box width first, multiplying in 64 bits so large sizes don't overflow. A
    // 32x16 icon in a 20x20 box becomes 20x10 at top 5.
    int height = static_cast<int>(static_cast<long long>(icon.height) * box.width / icon.width);
    if (height > box.height) {
        height = box.height;
        width = static_cast<int>(static_cast<long long>(icon.width) * box.height / icon.height);
    }
    // The division can round a very thin icon down to 0: 100x1 in 16x16 gives height 0, kept at 1.
    width = std::max(width, 1);
    height = std::max(height, 1);
    const int left = (box.width - width) / 2;
    const int top = (box.height - height) / 2;
    return {left, top, left + width, top + height};
}

Rect drawnIconArea(Size window, int largest) {
    if (window.width <= 0 || window.height <= 0 || largest <= 0) return {};
    // Each side is capped on its own: a 300x20 window with largest 128 gives {86, 0, 214, 20}.
    const int width = std::min(window.width, largest);
    const int height = std::min(window.height, largest);
    const int left = (window.width - width) / 2;
    const int top = (window.height - height) / 2;
    return {left, top, left + width, top + height};
}

Image scaleImage(const Image& source, int width, int height) {
    Image result{width, height, {}};
    if (width <= 0 || height <= 0) return {};
    result.argb.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    // An empty source still yields a fully transparent picture of the requested size.
    if (source.width <= 0 || source.height <= 0) return result;
    if (width == source.width && height == source.height) {
        // Nothing to filter: the same pixels, with the colour of fully transparent ones dropped as
        // the premultiplied sum drops it.
        for (std::size_t i = 0; i < result.argb.size(); ++i) {
            const std::uint32_t p = source.argb[i];
            result.argb[i] = (p >> 24) == 0 ? 0 : p;
        }
        return result;
    }

    const auto columns = filterTaps(source.width, width);
    const auto rows = filterTaps(source.height, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double a = 0, r = 0, g = 0, b = 0;
            for (const Tap& row : rows[static_cast<std::size_t>(y)]) {
                for (const Tap& column : columns[static_cast<std::size_t>(x)]) {
                    const std::uint32_t p = source.argb[static_cast<std::size_t>(row.index) *
                                                            static_cast<std::size_t>(source.width) +
                                                        static_cast<std::size_t>(column.index)];
                    const double w = row.weight * column.weight;
                    const double alpha = channel(p, 24);
                    a += w * alpha;
                    r += w * alpha * channel(p, 16);
                    g += w * alpha * channel(p, 8);
                    b += w * alpha * channel(p, 0);
                }
            }
            std::uint32_t out = 0;
            // Dividing by the summed alpha undoes the premultiplying, and would divide by zero if
            // nothing visible contributed. Equal parts opaque red and transparent give alpha 128
            // with red still 255.
            if (a > 0) {
                out = toByte(a) << 24 | toByte(r / a) << 16 | toByte(g / a) << 8 | toByte(b / a);
            }
            result.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                        static_cast<std::size_t>(x)] = out;
        }
    }
    return result;
}

void compositeOver(const Image& picture, int left, int top, std::uint32_t* pixels, int width, int height,
                   int stride) {
    // Starting at -top skips the rows above the target, so the indices below never go negative.
    for (int y = std::max(0, -top); y < picture.height && top + y < height; ++y) {
        for (int x = std::max(0, -left); x < picture.width && left + x < width; ++x) {
            const std::uint32_t p =
                picture.argb[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                             static_cast<std::size_t>(x)];
            std::uint32_t& target =
                pixels[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(stride) +
                       static_cast<std::size_t>(left + x)];
            const std::uint32_t alpha = p >> 24;
            std::uint32_t out = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                const std::uint32_t over = (p >> shift) & 0xFF;
                const std::uint32_t under = (target >> shift) & 0xFF;
                // Adding 127 rounds to nearest: 200 over 100 at alpha 128 gives 150. The top byte
                // stays 0.
                out |= ((over * alpha + under * (255 - alpha) + 127) / 255) << shift;
            }
            target = out;
        }
    }
}

}  // namespace quorvel::backend
