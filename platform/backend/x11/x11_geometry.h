// Where a top-level window really is. The server's ConfigureNotify events lag behind the
// program's own move requests (most of all while it drags the window), so an answer to an older
// request must not count as a move by someone else, while a move by the window manager must.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "platform/backend/Backend.h"

namespace quorvel::backend::x11 {

class GeometryTracker {
public:
    // An unanswered request older than this is taken as one the server will never answer (a
    // request that changed nothing may go without a notification).
    static constexpr Millis kAnswerTimeout = 1000;
    // How long the place the program asked for stands against what the server says otherwise: an
    // answer takes a few milliseconds; one that has not come by then is refused or elsewhere.
    static constexpr Millis kBeliefTime = 100;

    // The program has asked for `bounds`.
    void requested(Rect bounds, Millis now);
    // The server reports the window at `bounds`. Returns the geometry the program should follow:
    // a move or resize by someone else, or where its own requests settled; nothing while the
    // report answers a request that later ones have overtaken.
    std::optional<Rect> configured(Rect bounds, Millis now);
    // Forgets unanswered requests (the window was withdrawn; the next map starts afresh).
    void reset() { pending_.clear(); }
    // Whether a request made less than `within` ago is still unanswered: until then the place
    // the program asked for is the one it should act on.
    bool awaiting(Millis now, Millis within) const;
    // Whether a request made at `since` or later, `within` or longer ago, is still unanswered.
    bool overdue(Millis now, Millis within, Millis since) const;
    // Whether the server has answered any request of the program's at `time` or later.
    bool answeredSince(Millis time) const { return lastAnswer_ && *lastAnswer_ >= time; }
    // The window was seen at `bounds` with no request under way that could explain another place.
    void seen(Rect bounds);

private:
    struct Request {
        Rect bounds;
        Millis time = 0;
    };
    std::deque<Request> pending_;       // oldest first
    std::optional<Rect> confirmed_;     // the last geometry the server reported
    std::optional<Millis> lastAnswer_;  // when a report last answered a request
};

// The room a window manager's decoration takes around a window, as _NET_FRAME_EXTENTS gives it.
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    bool operator==(const FrameExtents&) const = default;
};

// The property's four values (left, right, top, bottom); none when malformed or larger than any
// real decoration.
std::optional<FrameExtents> frameExtentsFrom(const std::vector<unsigned long>& values);

// Where to ask for a window with north-west gravity: the window manager puts its frame's corner
// there, so the content lands at `content` only when asked for the frame's place.
Point requestCorner(Point content, const FrameExtents& frame);

}  // namespace quorvel::backend::x11
