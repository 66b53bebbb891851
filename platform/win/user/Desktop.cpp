// The desktop: pointer, screen, double-click time, clock, and messages between processes.
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

#include "platform/backend/Placement.h"
#include "platform/win/WinUser.h"
#include "platform/win/user/DisplayScale.h"
#include "platform/win/user/WindowServices.h"

using quorvel::user::Scale;
using quorvel::user::Services;

namespace {
// Shared by every conversion below; a new value applies from the next call on.
Scale displayScale = 1;
// Empty until FollowDesktopDensity sets it, which means the program does not follow the desktop's
// density.
std::function<Scale()> densityChooser;

int PixelAt(int device) { return static_cast<int>(displayScale.PixelAt(device)); }
}  // namespace

Scale GetDisplayScale() { return displayScale; }

// Only stores the scale; nothing here resizes or redraws a window.
void SetDisplayScale(Scale scale) { displayScale = scale; }

void FollowDesktopDensity(std::function<Scale()> choose) { densityChooser = std::move(choose); }

namespace quorvel::user {

// Asks the chooser anew on each call and leaves displayScale as it is: applying the answer is up
// to the caller.
std::optional<Scale> DesktopScale() {
    if (!densityChooser) return std::nullopt;
    return densityChooser();
}

}  // namespace quorvel::user

// 0 means there is no display to ask, not a density.
int GetDesktopDpi() { return Services().DisplayLost() ? 0 : Services().Display().dotsPerInch(); }

BOOL GetCursorPos(POINT* point) {
    if (!point || Services().DisplayLost()) return FALSE;
    const quorvel::backend::Point p = Services().Display().pointerPosition();
    point->x = PixelAt(p.x);
    point->y = PixelAt(p.y);
    return TRUE;
}

UINT GetDoubleClickTime() {
    // Milliseconds, the usual Windows default, so that callers still get a usable interval without
    // a display.
    if (Services().DisplayLost()) return 500;
    return static_cast<UINT>(Services().Display().doubleClickTime());
}

// 0 stands both for a lost display and for an index other than the two handled here.
int GetSystemMetrics(int index) {
    if (Services().DisplayLost()) return 0;
    const quorvel::backend::Size screen = Services().Display().screenSize();
    if (index == SM_CXSCREEN) return PixelAt(screen.width);
    if (index == SM_CYSCREEN) return PixelAt(screen.height);
    return 0;
}

BOOL GetPrimaryMonitorRect(RECT* rect) {
    if (!rect || Services().DisplayLost()) return FALSE;
    const std::vector<quorvel::backend::Monitor> monitors = Services().Display().monitors();
    if (monitors.empty()) return FALSE;
    // The first monitor in the backend's list is taken as the primary one, so this relies on the
    // backend's order.
    const quorvel::backend::Rect& m = monitors.front().bounds;
    *rect = RECT{PixelAt(m.left), PixelAt(m.top), PixelAt(m.right), PixelAt(m.bottom)};
    return TRUE;
}

BOOL GetWorkAreaAt(POINT point, RECT* rect) {
    if (!rect || Services().DisplayLost()) return FALSE;
    const std::vector<quorvel::backend::Monitor> monitors = Services().Display().monitors();
    // Monitors are in device pixels, so the point is converted to them for the search and the area
    // found is converted back. At scale 2, x = 100 is looked up at 200, and an area edge at 200 is
    // returned as 100.
    const quorvel::backend::Point device{static_cast<int>(displayScale.Edge(point.x)),
                                         static_cast<int>(displayScale.Edge(point.y))};
    const std::optional<quorvel::backend::Rect> area = quorvel::backend::workAreaAt(device, monitors);
    if (!area) return FALSE;
    *rect = RECT{PixelAt(area->left), PixelAt(area->top), PixelAt(area->right), PixelAt(area->bottom)};
    return TRUE;
}

// The cast keeps the low 32 bits, so a millisecond count wraps to 0 after about 49.7 days;
// unsigned subtraction of two ticks still gives the right interval across one wrap.
DWORD GetTickCount() { return static_cast<DWORD>(Services().Display().now()); }

// 0 reports failure, so callers must not use it as a message number.
UINT RegisterWindowMessageA(const char* name) {
    if (!name || !*name || Services().DisplayLost()) return 0;
    return Services().Display().registerMessage(name);
}

// The flags and the recipient mask are ignored. A result of 1 says the message was handed to the
// display, not that another program received it.
long BroadcastSystemMessageA(DWORD, DWORD*, UINT message, WPARAM wParam, LPARAM lParam) {
    // Posted to every application's top-level windows except this process's own.
    if (Services().DisplayLost()) return -1;
    Services().Display().broadcastMessage(message, wParam, lParam);
    return 1;
}
