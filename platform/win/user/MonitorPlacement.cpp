/*
 * Compares the window with the monitors' work areas in device pixels, and converts back to window
 * pixels only when it has to move.
 */
#include "platform/win/user/MonitorPlacement.h"

#include <vector>

#include "platform/backend/Placement.h"
#include "platform/win/user/DisplayScale.h"

namespace quorvel::user {

RECT PlaceOnMonitors(quorvel::backend::Backend& display, const RECT& bounds, quorvel::backend::Point& phase,
                     Scale scale, bool onlyWhenLost) {
    const quorvel::backend::Rect device = DeviceBounds(bounds, phase, scale);
    const std::vector<quorvel::backend::Monitor> monitors = display.monitors();
    const std::vector<quorvel::backend::Rect> areas = quorvel::backend::workAreas(monitors);
    if (onlyWhenLost && quorvel::backend::touchesAny(device, areas)) return bounds;
    const quorvel::backend::Rect placed = quorvel::backend::placeInside(device, areas);
    // Handing back the caller's own bounds avoids a round trip through the scale and leaves phase
    // untouched.
    if (placed == device) return bounds;
    return WindowBounds(placed, phase, scale);
}

}  // namespace quorvel::user
