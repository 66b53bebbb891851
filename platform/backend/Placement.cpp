#include "platform/backend/Placement.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "platform/backend/Rects.h"

namespace quorvel::backend {
namespace {

// Where along one axis a span of `length` starting at `start` goes to lie between `low` and
// `high`: as far as it must and no further, against `low` when it is longer than the room.
int clampSpan(int start, int length, int low, int high) {
    if (length >= high - low) return low;
    return std::clamp(start, low, high - length);
}

}  // namespace

Rect placeInside(Rect window, std::span<const Rect> areas) {
    // An area the window fits in wins over a nearer one it would spill out of.
    const auto fits = [&](const Rect& area) {
        return !area.empty() && window.width() <= area.width() && window.height() <= area.height();
    };
    const bool anyFits = std::any_of(areas.begin(), areas.end(), fits);
    std::optional<Point> best;
    std::int64_t bestDistance = 0;
    for (const Rect& area : areas) {
        if (area.empty() || (anyFits && !fits(area))) continue;
        const Point place{clampSpan(window.left, window.width(), area.left, area.right),
                          clampSpan(window.top, window.height(), area.top, area.bottom)};
        const std::int64_t dx = place.x - window.left;
        const std::int64_t dy = place.y - window.top;
        const std::int64_t distance = dx * dx + dy * dy;
        if (!best || distance < bestDistance) {
            best = place;
            bestDistance = distance;
        }
    }
    if (!best) return window;
    return Rect{best->x, best->y, best->x + window.width(), best->y + window.height()};
}

bool touchesAny(Rect window, std::span<const Rect> areas) {
    return std::any_of(areas.begin(), areas.end(),
                       [&](const Rect& area) { return !intersect(window, area).empty(); });
}

std::optional<Rect> workAreaAt(Point point, std::span<const Monitor> monitors) {
    std::optional<Rect> best;
    std::int64_t bestDistance = 0;
    for (const Monitor& monitor : monitors) {
        const Rect& b = monitor.bounds;
        if (b.empty()) continue;
        // How far the point lies outside the monitor, zero inside it (right and bottom excluded).
        const std::int64_t dx = point.x < b.left     ? b.left - point.x
                                : point.x >= b.right ? point.x - b.right + 1
                                                     : 0;
        const std::int64_t dy = point.y < b.top       ? b.top - point.y
                                : point.y >= b.bottom ? point.y - b.bottom + 1
                                                      : 0;
        const std::int64_t distance = dx * dx + dy * dy;
        if (!best || distance < bestDistance) {
            best = monitor.workArea.empty() ? b : monitor.workArea;
            bestDistance = distance;
        }
    }
    return best;
}

std::vector<Rect> workAreas(std::span<const Monitor> monitors) {
    std::vector<Rect> areas;
    areas.reserve(monitors.size());
    for (const Monitor& monitor : monitors) areas.push_back(monitor.workArea);
    return areas;
}

}  // namespace quorvel::backend
