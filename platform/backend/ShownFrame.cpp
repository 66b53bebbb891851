#include "platform/backend/ShownFrame.h"

#include <algorithm>

namespace backend {
namespace {

Rect intersect(Rect a, Rect b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    return r.empty() ? Rect{} : r;
}

// Only the colour reaches the screen; the byte above it is ours to mark lost pixels.
constexpr std::uint32_t colourBits = 0x00FFFFFF;

}  // namespace

void ShownFrame::reset(int width, int height) {
    width_ = width;
    height_ = height;
    shown_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), unknown);
}

void ShownFrame::forget(Rect area) {
    area = intersect(area, {0, 0, width_, height_});
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint32_t* row = shown_.data() + static_cast<std::ptrdiff_t>(y) * width_;
        std::fill(row + area.left, row + area.right, unknown);
    }
}

std::vector<Rect> ShownFrame::take(const PixelView& frame, Rect dirty) {
    if (frame.width != width_ || frame.height != height_) reset(frame.width, frame.height);
    dirty = intersect(dirty, {0, 0, width_, height_});
    if (dirty.empty()) return {};

    // For each column of the region, the first and last row that must be sent.
    struct Rows {
        int top = 0;
        int bottom = 0;  // 0: nothing to send in this column
    };
    std::vector<Rows> columns(static_cast<std::size_t>(dirty.width()));
    for (int y = dirty.top; y < dirty.bottom; ++y) {
        const std::uint32_t* now = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.stride;
        const std::uint32_t* was = shown_.data() + static_cast<std::ptrdiff_t>(y) * width_;
        for (int x = dirty.left; x < dirty.right; ++x) {
            if ((now[x] & colourBits) == was[x]) continue;
            Rows& c = columns[static_cast<std::size_t>(x - dirty.left)];
            if (c.bottom == 0) c.top = y;
            c.bottom = y + 1;
        }
    }

    // Runs of changed columns, joined across short gaps.
    std::vector<Rect> areas;
    for (int i = 0; i < dirty.width(); ++i) {
        const Rows& c = columns[static_cast<std::size_t>(i)];
        if (c.bottom == 0) continue;
        const int x = dirty.left + i;
        if (!areas.empty() && x - areas.back().right < joinGap) {
            Rect& last = areas.back();
            last.right = x + 1;
            last.top = std::min(last.top, c.top);
            last.bottom = std::max(last.bottom, c.bottom);
        } else {
            areas.push_back({x, c.top, x + 1, c.bottom});
        }
    }

    for (const Rect& a : areas) {
        for (int y = a.top; y < a.bottom; ++y) {
            const std::uint32_t* now = frame.pixels + static_cast<std::ptrdiff_t>(y) * frame.stride;
            std::uint32_t* was = shown_.data() + static_cast<std::ptrdiff_t>(y) * width_;
            for (int x = a.left; x < a.right; ++x) was[x] = now[x] & colourBits;
        }
    }
    return areas;
}

}  // namespace backend
