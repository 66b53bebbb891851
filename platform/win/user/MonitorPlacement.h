// Keeping the program's windows where a monitor shows them.
#pragma once

#include "platform/backend/Backend.h"
#include "platform/win/WinUser.h"

namespace quorvel::user {

// Where a window at `bounds` (window pixels, shown `phase` device pixels further) goes so that it
// lies wholly inside the work area of one of the display's monitors, moved the least distance;
// with `onlyWhenLost`, it moves only when no work area shows any of it. Sets `phase` for the
// bounds it returns.
RECT PlaceOnMonitors(quorvel::backend::Backend& display, const RECT& bounds, quorvel::backend::Point& phase,
                     Scale scale, bool onlyWhenLost);

}  // namespace quorvel::user
