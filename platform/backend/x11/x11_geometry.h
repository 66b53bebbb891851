// Where a top-level window really is. The server's ConfigureNotify events lag behind the
// program's own move requests (most of all while it drags the window), so an answer to an older
// request must not count as a move by someone else, while a move by the window manager must.
#pragma once

#include <deque>
#include <optional>

#include "platform/backend/Backend.h"

namespace quorvel::backend::x11 {

class GeometryTracker {
public:
    // An unanswered request older than this is taken as one the server will never answer (a
    // request that changed nothing may go without a notification).
    static constexpr Millis kAnswerTimeout = 1000;

    // The program has asked for `bounds`.
    void requested(Rect bounds, Millis now);
    // The server reports the window at `bounds`. Returns the geometry the program should follow:
    // a move or resize by someone else, or where its own requests settled; nothing while the
    // report answers a request that later ones have overtaken.
    std::optional<Rect> configured(Rect bounds, Millis now);
    // Forgets unanswered requests (the window was withdrawn; the next map starts afresh).
    void reset() { pending_.clear(); }

private:
    struct Request {
        Rect bounds;
        Millis time = 0;
    };
    std::deque<Request> pending_;    // oldest first
    std::optional<Rect> confirmed_;  // the last geometry the server reported
};

}  // namespace quorvel::backend::x11
