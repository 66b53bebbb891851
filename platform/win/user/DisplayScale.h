// Window pixels and device pixels. The services hold every window position and size in window
// pixels; the display works in device pixels, `scale` times as many on each axis, window edge x
// on device pixel round(x * scale).
#pragma once

#include <optional>

#include "platform/backend/Backend.h"
#include "platform/win/Scale.h"
#include "platform/win/WinUser.h"

namespace quorvel::user {

// a / b rounded toward minus infinity (b > 0), so positions left of or above the screen's
// origin map to the pixel that really holds them.
constexpr int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Where a window with these bounds is on the display. A window manager may put a window where
// its device position is on no window pixel's edge; `phase` (less than one window pixel, in device
// pixels) keeps that offset, so the window stays exactly where it was put.
quorvel::backend::Rect DeviceBounds(const RECT& bounds, quorvel::backend::Point phase, Scale scale);
// The window bounds of a window the display shows at `device`; sets `phase`.
RECT WindowBounds(const quorvel::backend::Rect& device, quorvel::backend::Point& phase, Scale scale);
// A part of a window (window coordinates) in device pixels, and back: the smallest part in window
// pixels that covers a part given in device pixels.
quorvel::backend::Rect DeviceArea(const RECT& area, Scale scale);
// The scale the desktop asks for now, when the program follows it (FollowDesktopDensity).
std::optional<Scale> DesktopScale();
RECT AreaCovering(const quorvel::backend::Rect& device, Scale scale);

}  // namespace quorvel::user
