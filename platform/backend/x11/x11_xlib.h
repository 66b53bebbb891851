// Xlib, always after the backend interface: X.h defines `None` as a macro, which must not reach
// the interface's MouseButton::None. Code below Xlib writes kNoButton instead.
#pragma once

#include "platform/backend/Backend.h"

#include <X11/Xlib.h>

namespace quorvel::backend::x11 {
inline constexpr MouseButton kNoButton = MouseButton{};
}  // namespace quorvel::backend::x11
