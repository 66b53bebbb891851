#include "platform/backend/ShownFrame.h"

#include <algorithm>
#include <cstring>

#include "platform/backend/Rects.h"

namespace quorvel::backend {
namespace {

// What remains of `area` outside `cut`, as up to four rectangles.
void subtract(Rect area, Rect cut, std::vector<Rect>& out) {
    const Rect overlap = intersect(area, cut);
    if (overlap.empty()) {
        out.push_back(area);
        return;
    }
    if (area.top < overlap.top) out.push_back({area.left, area.top, area.right, overlap.top});
    if (overlap.bottom < area.bottom) out.push_back({area.left, overlap.bottom, area.right, area.bottom});
    if (area.left < overlap.left) out.push_back({area.left, overlap.top, overlap.left, overlap.bottom});
    if (overlap.right < area.right) out.push_back({overlap.right, overlap.top, area.right, overlap.bottom});
}

constexpr std::size_t kMaxLostAreas = 16;
constexpr int kCompareBlock = 8;

}  // namespace

void ShownFrame::reset(int width, int height) {
    width_ = width;
    height_ = height;
    shown_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    lost_.assign(1, Rect{0, 0, width, height});
}

void ShownFrame::release() {
    // Assigning {} would keep the capacity.
    shown_ = std::vector<std::uint32_t>();
    columns_ = std::vector<Rows>();
    lost_.clear();
    width_ = 0;
    height_ = 0;
}

void ShownFrame::forget(Rect area) {
    area = intersect(area, {0, 0, width_, height_});
    if (area.empty()) return;
    // A storm of exposes: one box around them all costs less than tracking each.
    if (lost_.size() >= kMaxLostAreas) {
        for (const Rect& l : lost_) area = unite(area, l);
        lost_.clear();
    }
    lost_.push_back(area);
}

void ShownFrame::markChanged(int x, int y) {
    Rows& c = columns_[static_cast<std::size_t>(x - columnsLeft_)];
    if (c.bottom == 0) {
        c = {y, y + 1};
    } else {
        c.top = std::min(c.top, y);
        c.bottom = std::max(c.bottom, y + 1);
    }
}

std::vector<Rect> ShownFrame::take(Size frame, Rect area, const PixelView& pixels) {
    if (frame.width != width_ || frame.height != height_) reset(frame.width, frame.height);
    const Rect dirty = intersect(area, {0, 0, width_, height_});
    if (dirty.empty() || pixels.pixels == nullptr) return {};
    // Row y, column x of the frame in the caller's pixels.
    const auto now = [&](int x, int y) {
        return pixels.pixels + static_cast<std::ptrdiff_t>(y - area.top) * pixels.stride + (x - area.left);
    };

    columns_.assign(static_cast<std::size_t>(dirty.width()), Rows{});
    columnsLeft_ = dirty.left;
    for (const Rect& l : lost_) {
        const Rect r = intersect(l, dirty);
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) markChanged(x, y);
    }
    // Most rows of a repaint are what the display shows already: compare them whole first.
    const std::size_t rowBytes = static_cast<std::size_t>(dirty.width()) * sizeof(std::uint32_t);
    for (int y = dirty.top; y < dirty.bottom; ++y) {
        // Both from the region's left edge.
        const std::uint32_t* row = now(dirty.left, y);
        const std::uint32_t* was = shown_.data() + static_cast<std::ptrdiff_t>(y) * width_ + dirty.left;
        if (std::memcmp(row, was, rowBytes) == 0) continue;
        // A changed row of a caption differs in a few places: skip equal runs a block at a time.
        for (int i = 0; i < dirty.width(); i += kCompareBlock) {
            const int end = std::min(i + kCompareBlock, dirty.width());
            if (std::memcmp(row + i, was + i, static_cast<std::size_t>(end - i) * sizeof(std::uint32_t)) == 0)
                continue;
            for (int j = i; j < end; ++j)
                if (row[j] != was[j]) markChanged(dirty.left + j, y);
        }
    }

    std::vector<Rect> areas = joinColumns(dirty);
    for (const Rect& a : areas) {
        for (int y = a.top; y < a.bottom; ++y) {
            std::memcpy(shown_.data() + static_cast<std::ptrdiff_t>(y) * width_ + a.left, now(a.left, y),
                        static_cast<std::size_t>(a.width()) * sizeof(std::uint32_t));
        }
    }
    // Every lost pixel inside the region has just been sent.
    if (!lost_.empty()) {
        std::vector<Rect> stillLost;
        for (const Rect& l : lost_) subtract(l, dirty, stillLost);
        lost_ = std::move(stillLost);
    }
    return areas;
}

void addArea(std::vector<Rect>& areas, Rect area) {
    if (area.empty()) return;
    for (bool joined = true; joined;) {
        joined = false;
        for (auto it = areas.begin(); it != areas.end(); ++it) {
            const int gap = ShownFrame::kJoinGap;
            const Rect reach{it->left - gap, it->top - gap, it->right + gap, it->bottom + gap};
            if (intersect(reach, area).empty()) continue;
            area = unite(area, *it);
            areas.erase(it);
            joined = true;
            break;
        }
    }
    areas.push_back(area);
}

// Runs of changed columns, joined across short gaps.
std::vector<Rect> ShownFrame::joinColumns(Rect dirty) const {
    std::vector<Rect> areas;
    for (int i = 0; i < dirty.width(); ++i) {
        const Rows& c = columns_[static_cast<std::size_t>(i)];
        if (c.bottom == 0) continue;
        const int x = dirty.left + i;
        if (!areas.empty() && x - areas.back().right < kJoinGap) {
            Rect& last = areas.back();
            last.right = x + 1;
            last.top = std::min(last.top, c.top);
            last.bottom = std::max(last.bottom, c.bottom);
        } else {
            areas.push_back({x, c.top, x + 1, c.bottom});
        }
    }
    return areas;
}

}  // namespace quorvel::backend
