// The desktop: pointer, screen, double-click time, clock, and messages between processes.
#include "platform/win/WinUser.h"
#include "platform/win/user/WindowServices.h"

using winuser::services;

BOOL GetCursorPos(POINT* point) {
    if (!point || services().displayLost()) return FALSE;
    const backend::Point p = services().display().pointerPosition();
    point->x = p.x;
    point->y = p.y;
    return TRUE;
}

UINT GetDoubleClickTime() {
    if (services().displayLost()) return 500;
    return static_cast<UINT>(services().display().doubleClickTime());
}

int GetSystemMetrics(int index) {
    if (services().displayLost()) return 0;
    const backend::Size screen = services().display().screenSize();
    if (index == SM_CXSCREEN) return screen.width;
    if (index == SM_CYSCREEN) return screen.height;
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
