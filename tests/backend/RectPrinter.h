// Rectangles in test failures as {left,top right,bottom} rather than as bytes.
#pragma once

#include <ostream>

#include "platform/backend/Backend.h"

namespace quorvel::backend {

inline void PrintTo(const Rect& r, std::ostream* os) {
    *os << "{" << r.left << "," << r.top << " " << r.right << "," << r.bottom << "}";
}

}  // namespace quorvel::backend
