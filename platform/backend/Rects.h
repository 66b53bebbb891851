// Rectangle arithmetic for the backends, with Rect's edges: left and top in, right and bottom out.
#pragma once

#include <algorithm>

#include "platform/backend/Backend.h"

namespace quorvel::backend {

// What `a` and `b` have in common; Rect{} when that is nothing, so that every empty result
// compares equal.
inline Rect intersect(Rect a, Rect b) {
    const Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
    return r.empty() ? Rect{} : r;
}

// The smallest rectangle holding both; an empty one adds nothing (it has no place to hold).
inline Rect unite(Rect a, Rect b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

}  // namespace quorvel::backend
