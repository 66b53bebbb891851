// Window creation, window procedures and window state.
#include <algorithm>

#include "platform/win/Icons.h"
#include "platform/win/WinUser.h"
#include "platform/win/user/DisplayScale.h"
#include "platform/win/user/WindowServices.h"

using winuser::services;
using winuser::WindowRecord;

namespace {

// The backend, or nullptr once the display is gone (nothing may be sent to it then).
backend::Backend* liveDisplay() {
    auto& s = services();
    return s.displayLost() ? nullptr : &s.display();
}

}  // namespace

void InitWindowServices() { winuser::startServices(); }

void EndWindowServices() { winuser::endServices(); }

bool DisplayLost() { return services().displayLost(); }

HWND CreateToolkitWindow(const CreateWindowParams& params, WNDPROC proc) {
    return services().create(params, proc);
}

BOOL DestroyWindow(HWND window) {
    if (!services().find(window)) return FALSE;
    SendMessageA(window, WM_DESTROY, 0, 0);
    services().destroy(window);
    return TRUE;
}

BOOL IsWindow(HWND window) { return services().find(window) ? TRUE : FALSE; }

LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value) {
    WindowRecord* record = services().find(window);
    if (!record) return 0;
    LONG_PTR previous = 0;
    if (index == GWL_WNDPROC) {
        if (!value) return 0;
        previous = reinterpret_cast<LONG_PTR>(record->proc);
        record->proc = reinterpret_cast<WNDPROC>(value);
    } else if (index == GWL_USERDATA) {
        previous = record->userData;
        record->userData = value;
    }
    return previous;
}

LONG_PTR GetWindowLongA(HWND window, int index) {
    WindowRecord* record = services().find(window);
    if (!record) return 0;
    if (index == GWL_WNDPROC) return reinterpret_cast<LONG_PTR>(record->proc);
    if (index == GWL_USERDATA) return record->userData;
    return 0;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(window, message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
        case WM_PAINT:
            ValidateRect(window, nullptr);
            return 0;
        case WM_CLOSE:
            DestroyWindow(window);
            return 0;
        default:
            return 0;
    }
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = services().find(window);
    if (!record) return 0;
    return CallWindowProcA(record->proc, window, message, wParam, lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !services().find(window)) return FALSE;
    services().post(MSG{window, message, wParam, lParam, GetTickCount()});
    return TRUE;
}

void PostQuitMessage(int exitCode) { services().postQuit(exitCode); }

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WindowRecord* record = services().find(window);
    if (!record) return FALSE;
    backend::Backend* display = record->native ? liveDisplay() : nullptr;
    RECT bounds = record->bounds;
    if (!(flags & SWP_NOMOVE)) {
        const LONG width = bounds.right - bounds.left;
        const LONG height = bounds.bottom - bounds.top;
        bounds.left = x;
        bounds.top = y;
        bounds.right = x + width;
        bounds.bottom = y + height;
    }
    if (!(flags & SWP_NOSIZE)) {
        bounds.right = bounds.left + std::max(cx, 0);
        bounds.bottom = bounds.top + std::max(cy, 0);
    }
    const bool moved = bounds.left != record->bounds.left || bounds.top != record->bounds.top ||
                       bounds.right != record->bounds.right || bounds.bottom != record->bounds.bottom;
    record->bounds = bounds;
    if (moved && display) display->setBounds(record->native, winuser::DeviceBounds(bounds, record->phase, GetDisplayScale()));
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            const bool above = insertAfter == HWND_TOPMOST;
            if (record->stayOnTop != above) {
                record->stayOnTop = above;
                if (display) display->setStayOnTop(record->native, above);
            }
        }
        // Raising never takes the keyboard focus from another program.
        if (insertAfter != HWND_BOTTOM && record->displayVisible && display) display->raise(record->native);
    }
    if ((flags & SWP_SHOWWINDOW) && !record->visible) {
        record->visible = true;
        record->activatePending = !(flags & SWP_NOACTIVATE) && record->takesFocus;
        services().invalidate(*record, nullptr);
    } else if ((flags & SWP_HIDEWINDOW) && record->visible) {
        record->visible = false;
    }
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    WindowRecord* record = services().find(window);
    if (!record || !rect) return FALSE;
    *rect = record->bounds;
    return TRUE;
}

BOOL ShowWindow(HWND window, int command) {
    WindowRecord* record = services().find(window);
    if (!record) return FALSE;
    const BOOL wasVisible = record->visible ? TRUE : FALSE;
    switch (command) {
        case SW_HIDE:
            SetWindowPos(window, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
            break;
        case SW_SHOWNOACTIVATE:
        case SW_SHOWNA:
            SetWindowPos(window, 0, 0, 0, 0, 0,
                         SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
            break;
        case SW_MINIMIZE:
        case SW_SHOWMINIMIZED:
            break;
        default:
            SetWindowPos(window, 0, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
            break;
    }
    return wasVisible;
}

BOOL IsWindowVisible(HWND window) {
    WindowRecord* record = services().find(window);
    return record && record->visible ? TRUE : FALSE;
}

BOOL OpenIcon(HWND window) { return IsWindow(window); }

BOOL SetForegroundWindow(HWND window) {
    WindowRecord* record = services().find(window);
    if (!record || !record->native || !record->visible) return FALSE;
    services().flush();
    if (backend::Backend* display = liveDisplay()) display->activate(record->native);
    return TRUE;
}

HWND GetForegroundWindow() { return services().foreground(); }

HWND GetFocusedWindow() { return services().focused(); }

BOOL SetWindowTextA(HWND window, const char* text) {
    WindowRecord* record = services().find(window);
    if (!record) return FALSE;
    const std::string title = text ? text : "";
    if (record->title == title) return TRUE;
    record->title = title;
    if (record->native)
        if (backend::Backend* display = liveDisplay()) display->setTitle(record->native, title);
    return TRUE;
}

void SetWindowTaskbar(HWND window, bool taskbar) {
    if (WindowRecord* record = services().find(window)) record->taskbar = taskbar;
}

void SetWindowStayOnTop(HWND window, bool stayOnTop) {
    WindowRecord* record = services().find(window);
    if (!record || record->stayOnTop == stayOnTop) return;
    record->stayOnTop = stayOnTop;
    if (record->native)
        if (backend::Backend* display = liveDisplay()) display->setStayOnTop(record->native, stayOnTop);
}

void SetWindowCursor(HWND window, CursorShape cursor) {
    WindowRecord* record = services().find(window);
    if (!record || !record->native) return;
    if (backend::Backend* display = liveDisplay())
        display->setCursor(record->native,
                           cursor == CursorShape::Cross ? backend::Cursor::Cross : backend::Cursor::Arrow);
}

void PresentWindowPixels(HWND window, const std::uint32_t* pixels, int width, int height, int stride,
                         const RECT& dirty) {
    WindowRecord* record = services().find(window);
    if (!record || !record->native) return;
    if (backend::Backend* display = liveDisplay())
        display->present(record->native, backend::PixelView{pixels, width, height, stride},
                         winuser::DeviceArea(dirty, GetDisplayScale()));
}

BOOL GrabPointer(HWND window) {
    WindowRecord* record = services().find(window);
    if (!record || !record->native) return FALSE;
    // A grab needs the window on the display: a show made just before must reach it first.
    services().flush();
    backend::Backend* display = liveDisplay();
    return display && display->grabPointer(record->native) ? TRUE : FALSE;
}

void ReleasePointer() {
    if (backend::Backend* display = liveDisplay()) display->releasePointer();
}

BOOL GrabKeyboard(HWND window) {
    WindowRecord* record = services().find(window);
    if (!record || !record->native) return FALSE;
    services().flush();
    backend::Backend* display = liveDisplay();
    return display && display->grabKeyboard(record->native) ? TRUE : FALSE;
}

void ReleaseKeyboard() {
    if (backend::Backend* display = liveDisplay()) display->releaseKeyboard();
}

void SetWindowIcon(HWND window, HICON icon) {
    WindowRecord* record = services().find(window);
    if (!record || record->icon == icon) return;
    record->icon = icon;
    if (!record->native) return;
    backend::Backend* display = liveDisplay();
    if (!display) return;
    backend::Image image;
    if (const IconImage* picture = IconImageOf(icon)) image = backend::Image{picture->width, picture->height, picture->argb};
    display->setIcon(record->native, image);
}
