#include "platform/backend/x11/x11_geometry.h"

#include <algorithm>

namespace quorvel::backend::x11 {
namespace {

// Enough for any drag between two answers; more means the answers stopped coming.
constexpr std::size_t kMaxPending = 64;
// No window manager draws a border or title bar this wide.
constexpr unsigned long kMaxFrame = 512;

}  // namespace

void GeometryTracker::requested(Rect bounds, Millis now) {
    if (pending_.size() == kMaxPending) pending_.pop_front();
    pending_.push_back({bounds, now});
}

std::optional<Rect> GeometryTracker::configured(Rect bounds, Millis now) {
    std::erase_if(pending_, [now](const Request& r) { return now - r.time > kAnswerTimeout; });
    const auto answered = std::find_if(pending_.begin(), pending_.end(),
                                       [&bounds](const Request& r) { return r.bounds == bounds; });
    if (answered != pending_.end()) {
        // The answer to one of our requests, and so to every earlier one.
        pending_.erase(pending_.begin(), answered + 1);
        confirmed_ = bounds;
        lastAnswer_ = now;
        if (pending_.empty()) return bounds;
        return std::nullopt;
    }
    // While requests are under way, a report of the place last confirmed is the window manager
    // repeating itself (it answers a restack with the current geometry), not a move.
    if (!pending_.empty() && confirmed_ == bounds) return std::nullopt;
    // Someone else moved it, or the window manager placed our request elsewhere: its word is final.
    pending_.clear();
    confirmed_ = bounds;
    return bounds;
}

bool GeometryTracker::awaiting(Millis now, Millis within) const {
    return std::any_of(pending_.begin(), pending_.end(),
                       [now, within](const Request& r) { return now - r.time < within; });
}

bool GeometryTracker::overdue(Millis now, Millis within, Millis since) const {
    return std::any_of(pending_.begin(), pending_.end(), [now, within, since](const Request& r) {
        return r.time >= since && now - r.time >= within;
    });
}

void GeometryTracker::seen(Rect bounds) {
    pending_.clear();
    confirmed_ = bounds;
}

std::optional<FrameExtents> frameExtentsFrom(const std::vector<unsigned long>& values) {
    if (values.size() != 4) return std::nullopt;
    if (std::any_of(values.begin(), values.end(), [](unsigned long v) { return v > kMaxFrame; }))
        return std::nullopt;
    return FrameExtents{static_cast<int>(values[0]), static_cast<int>(values[1]), static_cast<int>(values[2]),
                        static_cast<int>(values[3])};
}

Point requestCorner(Point content, const FrameExtents& frame) {
    return Point{content.x - frame.left, content.y - frame.top};
}

}  // namespace quorvel::backend::x11
