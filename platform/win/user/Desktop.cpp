// The desktop: pointer, screen, double-click time, clock, and messages between processes.
#include <algorithm>

#include "platform/win/WinUser.h"
#include "platform/win/user/DisplayScale.h"
#include "platform/win/user/WindowServices.h"

using winuser::FloorDiv;
using winuser::services;

namespace {
int displayScale = 1;
}

int GetDisplayScale() { return displayScale; }

void SetDisplayScale(int scale) { displayScale = std::clamp(scale, 1, 4); }

int GetDesktopDpi() { return services().displayLost() ? 0 : services().display().dotsPerInch(); }

BOOL GetCursorPos(POINT* point) {
    if (!point || services().displayLost()) return FALSE;
    const backend::Point p = services().display().pointerPosition();
    point->x = FloorDiv(p.x, GetDisplayScale());
    point->y = FloorDiv(p.y, GetDisplayScale());
    return TRUE;
}

UINT GetDoubleClickTime() {
    if (services().displayLost()) return 500;
    return static_cast<UINT>(services().display().doubleClickTime());
}

int GetSystemMetrics(int index) {
    if (services().displayLost()) return 0;
    const backend::Size screen = services().display().screenSize();
    if (index == SM_CXSCREEN) return screen.width / GetDisplayScale();
    if (index == SM_CYSCREEN) return screen.height / GetDisplayScale();
    return 0;
}

DWORD GetTickCount() { return static_cast<DWORD>(services().display().now()); }

UINT RegisterWindowMessageA(const char* name) {
    if (!name || !*name || services().displayLost()) return 0;
    return services().display().registerMessage(name);
}

long BroadcastSystemMessageA(DWORD, DWORD*, UINT message, WPARAM wParam, LPARAM lParam) {
    // Posted to every application's top-level windows except this process's own.
    if (services().displayLost()) return -1;
    services().display().broadcastMessage(message, wParam, lParam);
    return 1;
}
