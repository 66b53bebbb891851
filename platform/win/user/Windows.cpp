// Window creation, window procedures and window state.
#include <algorithm>

#include "platform/win/Icons.h"
#include "platform/win/WinUser.h"
#include "platform/win/user/DisplayScale.h"
#include "platform/win/user/MonitorPlacement.h"
#include "platform/win/user/WindowServices.h"

using quorvel::user::Services;
using quorvel::user::WindowRecord;

namespace {

// The backend, or nullptr once the display is gone (nothing may be sent to it then).
quorvel::backend::Backend* LiveDisplay() {
    // Display() is asked for only after DisplayLost() says no. Callers below test the pointer
    // afresh on each call rather than keep it, since the display can go between two calls.
    auto& s = Services();
    return s.DisplayLost() ? nullptr : &s.Display();
}

}  // namespace

void InitWindowServices() { quorvel::user::StartServices(); }

void EndWindowServices() { quorvel::user::EndServices(); }

bool DisplayLost() { return Services().DisplayLost(); }

HWND CreateToolkitWindow(const CreateWindowParams& params, WNDPROC proc) {
    return Services().Create(params, proc);
}

// Works in two steps: the window's own procedure is told, then its record goes. An unknown handle,
// as in a second call for the same window, gives FALSE and sends nothing.
BOOL DestroyWindow(HWND window) {
    if (!Services().Find(window)) return FALSE;
    // SendMessageA reaches the procedure through the record, so this has to come before Destroy,
    // or the window might never hear of its end.
    SendMessageA(window, WM_DESTROY, 0, 0);
    Services().Destroy(window);
    return TRUE;
}

BOOL IsWindow(HWND window) { return Services().Find(window) ? TRUE : FALSE; }

// Swaps in the new value and returns the old one. A return of 0 is ambiguous: the handle or index
// may be unknown, a null procedure may have been refused, or the old user data may simply have
// been 0.
LONG_PTR SetWindowLongA(HWND window, int index, LONG_PTR value) {
    WindowRecord* record = Services().Find(window);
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
    WindowRecord* record = Services().Find(window);
    if (!record) return 0;
    if (index == GWL_WNDPROC) return reinterpret_cast<LONG_PTR>(record->proc);
    if (index == GWL_USERDATA) return record->userData;
    return 0;
}

// A null procedure falls back to DefWindowProcA, so a window without one still closes and
// validates its paint.
LRESULT CallWindowProcA(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(window, message, wParam, lParam) : DefWindowProcA(window, message, wParam, lParam);
}

// WM_PAINT has to validate the window (null means all of it), because an area left invalid asks
// for painting again. WM_CLOSE destroys at once, so the window's procedure gets WM_DESTROY nested
// inside this call.
LRESULT DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
    case WM_PAINT: ValidateRect(window, nullptr); return 0;
    case WM_CLOSE: DestroyWindow(window); return 0;
    default: return 0;
    }
}

// Runs the procedure directly on the caller's stack and hands back its result. The procedure may
// change or destroy the window meanwhile, so a caller should look the record up again before using
// it afterwards.
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowRecord* record = Services().Find(window);
    if (!record) return 0;
    return CallWindowProcA(record->proc, window, message, wParam, lParam);
}

// A null window is accepted and posts a message that belongs to no window; a handle that is not
// null must still be known. The time is taken at posting, not at delivery.
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window && !Services().Find(window)) return FALSE;
    Services().Post(MSG{window, message, wParam, lParam, GetTickCount()});
    return TRUE;
}

void PostQuitMessage(int exitCode) { Services().PostQuit(exitCode); }

// Works out the new bounds, moves the native window, sees to the stacking, records a show or hide,
// and only then tells the window. The messages come last so that a procedure asking for the bounds
// or visibility finds the new state.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    WindowRecord* record = Services().Find(window);
    if (!record) return FALSE;
    // Null for a window without a native one as well as after the display is lost. The record is
    // still updated then; only the calls to the display drop out.
    quorvel::backend::Backend* display = record->native ? LiveDisplay() : nullptr;
    RECT bounds = record->bounds;
    if (!(flags & SWP_NOMOVE)) {
        // A move keeps the size: bounds {10, 20, 110, 70} moved to (30, 40) become {30, 40, 130,
        // 90}.
        const LONG width = bounds.right - bounds.left;
        const LONG height = bounds.bottom - bounds.top;
        bounds.left = x;
        bounds.top = y;
        bounds.right = x + width;
        bounds.bottom = y + height;
    }
    // Comes after the move so that the size is measured from the new top-left corner. A negative
    // size counts as 0, which keeps right and bottom from falling before left and top.
    if (!(flags & SWP_NOSIZE)) {
        bounds.right = bounds.left + std::max(cx, 0);
        bounds.bottom = bounds.top + std::max(cy, 0);
    }
    // A window comes into sight on a monitor, whatever monitors the desktop has now: its first
    // place, a restore and a centring may lie off a smaller screen or in a gap between monitors.
    const RECT asked = bounds;
    // PlaceOnMonitors is handed record->phase itself, so the old value is copied first to tell
    // afterwards whether it changed.
    const quorvel::backend::Point phase = record->phase;
    // Only a hidden frame window that is about to show is placed. One already in sight goes
    // exactly where it was asked to, even off the monitors.
    if ((flags & SWP_SHOWWINDOW) && !record->visible && record->windowClass == WindowClass::Frame && display)
        bounds = quorvel::user::PlaceOnMonitors(*display, bounds, record->phase, GetDisplayScale(), false);
    // The phase goes into DeviceBounds too, so a change in it alone counts as a move although the
    // logical bounds are equal.
    const bool placed = bounds.left != asked.left || bounds.top != asked.top || record->phase != phase;
    const bool moved = placed || bounds.left != record->bounds.left || bounds.top != record->bounds.top ||
                       bounds.right != record->bounds.right || bounds.bottom != record->bounds.bottom;
    record->bounds = bounds;
    if (moved && display) {
        display->setBounds(record->native,
                           quorvel::user::DeviceBounds(bounds, record->phase, GetDisplayScale()));
        record->moveAsked = display->now();
    }
    // The stay-on-top state is sent only when it changes, but the raise below happens either way.
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            const bool above = insertAfter == HWND_TOPMOST;
            if (record->stayOnTop != above) {
                record->stayOnTop = above;
                if (display) display->setStayOnTop(record->native, above);
            }
        }
        // Raising never takes the keyboard focus from another program. What the window owns
        // comes along above it, so a box stays above the window it blocks.
        if (insertAfter != HWND_BOTTOM && record->displayVisible && display) {
            display->raise(record->native);
            for (const WindowRecord* owned : Services().OwnedShown(window)) display->raise(owned->native);
        }
    }
    UINT shownOrHidden = 0;
    // Showing is only recorded here, with no call to the display; Flush is what brings a pending
    // show to it. Activation waits in activatePending, and a window that takes no focus never asks
    // for it. The null rectangle invalidates the whole window, so its contents get painted.
    if ((flags & SWP_SHOWWINDOW) && !record->visible) {
        record->visible = true;
        record->activatePending = !(flags & SWP_NOACTIVATE) && record->takesFocus;
        Services().Invalidate(*record, nullptr);
        shownOrHidden = SWP_SHOWWINDOW;
    } else if ((flags & SWP_HIDEWINDOW) && record->visible) {
        record->visible = false;
        shownOrHidden = SWP_HIDEWINDOW;
    }
    // The window hears that it came or went, however it was asked for (its form drops what it
    // shows for it, a tip); only then, as nothing here needs the other changes.
    if (shownOrHidden) {
        // Both show and hide bits are cleared and the one that really took place is put back, so a
        // request to show a window already visible is not reported as a show.
        WINDOWPOS changed{window,
                          insertAfter,
                          static_cast<int>(bounds.left),
                          static_cast<int>(bounds.top),
                          static_cast<int>(bounds.right - bounds.left),
                          static_cast<int>(bounds.bottom - bounds.top),
                          (flags & ~(SWP_SHOWWINDOW | SWP_HIDEWINDOW)) | shownOrHidden};
        // The structure lives on this stack, so the procedure may use the pointer only during the
        // call. It may also destroy the window, which is why the code after this uses the local
        // bounds and the handle and no longer touches the record.
        SendMessageA(window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
    }
    // Its owner hears where it went, as a window the system moves is told.
    if (placed) SendMessageA(window, WM_MOVE, 0, MAKELPARAM(bounds.left, bounds.top));
    return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    WindowRecord* record = Services().Find(window);
    if (!record || !rect) return FALSE;
    *rect = record->bounds;
    return TRUE;
}

// Returns whether the window was visible before, not whether the call worked, so the state is read
// ahead of the change. The zeros passed for place and size are ignored through the SWP_NO flags.
BOOL ShowWindow(HWND window, int command) {
    WindowRecord* record = Services().Find(window);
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
    // Minimizing leaves the window as it is.
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED: break;
    default:
        SetWindowPos(window, 0, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        break;
    }
    return wasVisible;
}

// Tells what was last asked for, which may run ahead of the display until the next flush.
BOOL IsWindowVisible(HWND window) {
    WindowRecord* record = Services().Find(window);
    return record && record->visible ? TRUE : FALSE;
}

// The result is the earlier state: TRUE if the window was disabled before. A call that changes
// nothing returns early, so WM_CANCELMODE goes out once per real disabling.
BOOL EnableWindow(HWND window, BOOL enable) {
    WindowRecord* record = Services().Find(window);
    if (!record) return FALSE;
    const BOOL wasDisabled = record->enabled ? FALSE : TRUE;
    const bool enabled = enable != FALSE;
    if (record->enabled == enabled) return wasDisabled;
    // Set before the message, so a procedure that looks during WM_CANCELMODE already finds the
    // window disabled.
    record->enabled = enabled;
    // A press held on it now never sees its release: whatever it started ends here.
    if (!enabled) SendMessageA(window, WM_CANCELMODE, 0, 0);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND window) {
    const WindowRecord* record = Services().Find(window);
    return record && record->enabled ? TRUE : FALSE;
}

// As ShowWindow never minimizes, there is nothing to restore; the answer is just whether the
// handle is known.
BOOL OpenIcon(HWND window) { return IsWindow(window); }

BOOL SetForegroundWindow(HWND window) {
    WindowRecord* record = Services().Find(window);
    if (!record || !record->native || !record->visible) return FALSE;
    // A show still pending must reach the display before the activation does.
    Services().Flush();
    // A blocked window cannot take the keys: the window that blocks it comes forward instead.
    if (!record->enabled)
        if (WindowRecord* blocker = Services().Find(Services().Blocker(window))) record = blocker;
    if (quorvel::backend::Backend* display = LiveDisplay()) {
        display->activate(record->native);
        // Uses record->handle and not window, because the record may be the blocker's by now. What
        // that window owns is raised after it and so ends up above it.
        for (const WindowRecord* owned : Services().OwnedShown(record->handle)) display->raise(owned->native);
    }
    return TRUE;
}

HWND GetForegroundWindow() { return Services().Foreground(); }

HWND GetFocusedWindow() { return Services().Focused(); }

// A null text means an empty title. An unchanged title returns TRUE without troubling the display.
BOOL SetWindowTextA(HWND window, const char* text) {
    WindowRecord* record = Services().Find(window);
    if (!record) return FALSE;
    const std::string title = text ? text : "";
    if (record->title == title) return TRUE;
    record->title = title;
    if (record->native)
        if (quorvel::backend::Backend* display = LiveDisplay()) display->setTitle(record->native, title);
    return TRUE;
}

void SetWindowTaskbar(HWND window, bool taskbar) {
    if (WindowRecord* record = Services().Find(window)) record->taskbar = taskbar;
}

// The flag is kept even without a native window or a display; only the call to the display depends
// on them.
void SetWindowStayOnTop(HWND window, bool stayOnTop) {
    WindowRecord* record = Services().Find(window);
    if (!record || record->stayOnTop == stayOnTop) return;
    record->stayOnTop = stayOnTop;
    if (record->native)
        if (quorvel::backend::Backend* display = LiveDisplay())
            display->setStayOnTop(record->native, stayOnTop);
}

// The shape is not kept in the record, so a call made before the native window exists has no
// effect. Any shape but Cross gives the arrow.
void SetWindowCursor(HWND window, CursorShape cursor) {
    WindowRecord* record = Services().Find(window);
    if (!record || !record->native) return;
    if (quorvel::backend::Backend* display = LiveDisplay())
        display->setCursor(record->native, cursor == CursorShape::Cross ? quorvel::backend::Cursor::Cross
                                                                        : quorvel::backend::Cursor::Arrow);
}

// The area is in logical units and is turned into device pixels here, while the frame size goes on
// as given. The pixels are those of the area alone: the view's width and height come from the
// device rectangle, and stride is the step between rows.
void PresentWindowPixels(HWND window, int frameWidth, int frameHeight, const RECT& area,
                         const std::uint32_t* pixels, int stride) {
    WindowRecord* record = Services().Find(window);
    if (!record || !record->native) return;
    const quorvel::backend::Rect device = quorvel::user::DeviceArea(area, GetDisplayScale());
    if (quorvel::backend::Backend* display = LiveDisplay())
        display->present(record->native, {frameWidth, frameHeight}, device,
                         quorvel::backend::PixelView{pixels, device.width(), device.height(), stride});
}

// Always returns frameWidth x frameHeight pixels, with zeros where nothing is shown. Asked for 100
// x 50 of a window showing 80 x 60, it copies 80 pixels in each of 50 rows and leaves columns 80
// to 99 zero.
std::vector<std::uint32_t> PresentedWindowPixels(HWND window, int frameWidth, int frameHeight) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(std::max(frameWidth, 0)) *
                                      static_cast<std::size_t>(std::max(frameHeight, 0)));
    WindowRecord* record = Services().Find(window);
    quorvel::backend::Backend* display = LiveDisplay();
    if (!record || !record->native || !display) return pixels;
    const quorvel::backend::PixelView shown = display->presented(record->native);
    const int width = std::min(frameWidth, shown.width);
    for (int y = 0; y < std::min(frameHeight, shown.height); ++y) {
        // The shown rows may be longer than their visible width, so the source steps by its stride
        // and the result by frameWidth.
        const std::uint32_t* row = shown.pixels + static_cast<std::ptrdiff_t>(y) * shown.stride;
        std::copy(row, row + std::max(width, 0),
                  pixels.begin() + static_cast<std::ptrdiff_t>(y) * frameWidth);
    }
    return pixels;
}

BOOL GrabPointer(HWND window) {
    WindowRecord* record = Services().Find(window);
    if (!record || !record->native) return FALSE;
    // A grab needs the window on the display: a show made just before must reach it first.
    Services().Flush();
    // Asked for after the flush, so that a display found lost during it is not used.
    quorvel::backend::Backend* display = LiveDisplay();
    return display && display->grabPointer(record->native) ? TRUE : FALSE;
}

void ReleasePointer() {
    if (quorvel::backend::Backend* display = LiveDisplay()) display->releasePointer();
}

// Flushes before the grab for the same reason as GrabPointer.
BOOL GrabKeyboard(HWND window) {
    WindowRecord* record = Services().Find(window);
    if (!record || !record->native) return FALSE;
    Services().Flush();
    quorvel::backend::Backend* display = LiveDisplay();
    return display && display->grabKeyboard(record->native) ? TRUE : FALSE;
}

void ReleaseKeyboard() {
    if (quorvel::backend::Backend* display = LiveDisplay()) display->releaseKeyboard();
}

// Compares handles, not pictures: the same handle set again sends nothing. The icon is remembered
// even without a native window, and one that has no picture goes to the display as an empty image.
void SetWindowIcon(HWND window, HICON icon) {
    WindowRecord* record = Services().Find(window);
    if (!record || record->icon == icon) return;
    record->icon = icon;
    if (!record->native) return;
    quorvel::backend::Backend* display = LiveDisplay();
    if (!display) return;
    quorvel::backend::Image image;
    if (const IconImage* picture = IconImageOf(icon))
        image = quorvel::backend::Image{picture->width, picture->height, picture->argb};
    display->setIcon(record->native, image);
}
