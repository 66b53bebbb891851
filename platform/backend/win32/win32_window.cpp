// Top-level windows: styles for the program's kinds of window, placement, stacking and
// presentation of the toolkit's frames.
#include <stdexcept>
#include <vector>

#include "platform/backend/Rects.h"
#include "platform/backend/win32/win32_backend.h"
#include "platform/backend/win32/win32_icon.h"
#include "platform/backend/win32/win32_strings.h"

namespace quorvel::backend::win32 {
namespace {

// Borderless popups throughout: the toolkit draws every pixel, title row included.
DWORD extendedStyle(WindowKind kind, const WindowSpec& spec) {
    switch (kind) {
    case WindowKind::Popup:
        // Menus and tips: above everything, never in the taskbar, never focused.
        return WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    case WindowKind::Hidden:
        // Never shown; a top-level window still, since only those hear broadcasts.
        return WS_EX_TOOLWINDOW;
    case WindowKind::Normal: break;
    }
    DWORD style = spec.taskbar ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
    if (spec.stayOnTop) style |= WS_EX_TOPMOST;
    // A click must not take the focus from the window the user types in.
    if (!spec.takesFocus) style |= WS_EX_NOACTIVATE;
    return style;
}

void blit(HDC dc, const PixelView& frame, const Rect& area) {
    if (area.empty() || frame.pixels == nullptr) return;
    // A bitmap of just the rows to show: top-down (negative height), the frame's full width.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = frame.stride;
    info.bmiHeader.biHeight = -area.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    const std::uint32_t* rows = frame.pixels + static_cast<std::size_t>(area.top) * frame.stride;
    SetDIBitsToDevice(dc, area.left, area.top, static_cast<DWORD>(area.width()),
                      static_cast<DWORD>(area.height()), area.left, 0, 0, static_cast<UINT>(area.height()),
                      rows, &info, DIB_RGB_COLORS);
}

}  // namespace

HWND Win32Backend::createNative(WindowKind kind, const WindowSpec& spec) {
    const std::wstring title = utf16(spec.title);
    // An owned window: the system keeps it above its owner and out of the taskbar.
    const Win32Window* owner = kind == WindowKind::Normal ? find(spec.owner) : nullptr;
    HWND hwnd = CreateWindowExW(extendedStyle(kind, spec), kWindowClass, title.c_str(), WS_POPUP,
                                spec.bounds.left, spec.bounds.top, spec.bounds.width(), spec.bounds.height(),
                                owner ? owner->hwnd : nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    return hwnd;
}

WindowId Win32Backend::createWindow(const WindowSpec& spec) {
    HWND hwnd = createNative(spec.kind, spec);
    if (hwnd == nullptr) throw std::runtime_error("Win32: failed to create window");
    Win32Window& window = windows_[nextWindow_];
    window.id = nextWindow_++;
    window.hwnd = hwnd;
    window.spec = spec;
    return window.id;
}

void Win32Backend::destroyWindow(WindowId id) {
    Win32Window* window = find(id);
    if (window == nullptr) return;
    if (pointerGrab_ == id) releasePointer();
    if (keyboardGrab_ == id) keyboardGrab_ = 0;
    DestroyWindow(window->hwnd);
    if (window->bigIcon) DestroyIcon(window->bigIcon);
    if (window->smallIcon) DestroyIcon(window->smallIcon);
    windows_.erase(id);
}

void Win32Backend::setTitle(WindowId id, std::string_view title) {
    Win32Window* window = find(id);
    if (window == nullptr) return;
    window->spec.title = std::string(title);
    SetWindowTextW(window->hwnd, utf16(title).c_str());
}

void Win32Backend::setBounds(WindowId id, Rect bounds) {
    Win32Window* window = find(id);
    if (window == nullptr) return;
    // Recorded first: the WM_WINDOWPOSCHANGED this call sends is our own request, not news.
    window->spec.bounds = bounds;
    SetWindowPos(window->hwnd, nullptr, bounds.left, bounds.top, bounds.width(), bounds.height(),
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void Win32Backend::setStayOnTop(WindowId id, bool stayOnTop) {
    Win32Window* window = find(id);
    if (window == nullptr) return;
    window->spec.stayOnTop = stayOnTop;
    SetWindowPos(window->hwnd, stayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Backend::setTaskbar(WindowId id, bool taskbar) {
    Win32Window* window = find(id);
    if (window == nullptr || window->spec.kind != WindowKind::Normal || window->spec.taskbar == taskbar)
        return;
    window->spec.taskbar = taskbar;
    // The taskbar looks at the style only when a window is shown: a shown window is shown again.
    const bool visible = IsWindowVisible(window->hwnd) != FALSE;
    if (visible) ShowWindow(window->hwnd, SW_HIDE);
    SetWindowLongPtrW(window->hwnd, GWL_EXSTYLE,
                      static_cast<LONG_PTR>(extendedStyle(WindowKind::Normal, window->spec)));
    if (visible) ShowWindow(window->hwnd, SW_SHOWNOACTIVATE);
}

void Win32Backend::setIcon(WindowId id, const Image& icon) {
    Win32Window* window = find(id);
    if (window == nullptr) return;
    HICON big = icon.argb.empty() ? nullptr : iconFromImage(icon, GetSystemMetrics(SM_CXICON));
    HICON small = icon.argb.empty() ? nullptr : iconFromImage(icon, GetSystemMetrics(SM_CXSMICON));
    SendMessageW(window->hwnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    SendMessageW(window->hwnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    if (window->bigIcon) DestroyIcon(window->bigIcon);
    if (window->smallIcon) DestroyIcon(window->smallIcon);
    window->bigIcon = big;
    window->smallIcon = small;
}

void Win32Backend::show(WindowId id, bool activate) {
    Win32Window* window = find(id);
    if (window == nullptr || window->spec.kind == WindowKind::Hidden) return;
    // Back to the style it was made with, should a foreground request have changed it.
    if (!IsWindowVisible(window->hwnd))
        SetWindowLongPtrW(window->hwnd, GWL_EXSTYLE,
                          static_cast<LONG_PTR>(extendedStyle(window->spec.kind, window->spec)));
    ShowWindow(window->hwnd, activate ? SW_SHOW : SW_SHOWNOACTIVATE);
    if (activate) SetForegroundWindow(window->hwnd);
}

void Win32Backend::hide(WindowId id) {
    Win32Window* window = find(id);
    if (window == nullptr) return;
    ShowWindow(window->hwnd, SW_HIDE);
    // A dialog closed keeps no window-sized copy for the rest of the run; shown again, the window
    // is painted whole.
    window->shown.release();
}

void Win32Backend::raise(WindowId id) {
    Win32Window* window = find(id);
    if (window == nullptr) return;
    SetWindowPos(window->hwnd, window->spec.stayOnTop ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Win32Backend::activate(WindowId id) {
    Win32Window* window = find(id);
    if (window == nullptr || window->spec.kind != WindowKind::Normal || !IsWindowVisible(window->hwnd))
        return;
    // A foreground request is for a window that is to have the keys now, whatever its creation
    // said: one that never activates could not come forward. The next show puts its style back.
    const LONG_PTR style = GetWindowLongPtrW(window->hwnd, GWL_EXSTYLE);
    if (style & WS_EX_NOACTIVATE)
        SetWindowLongPtrW(window->hwnd, GWL_EXSTYLE, style & ~LONG_PTR{WS_EX_NOACTIVATE});
    raise(id);
    SetForegroundWindow(window->hwnd);
}

void Win32Backend::setCursor(WindowId id, Cursor cursor) {
    Win32Window* window = find(id);
    if (window == nullptr || window->cursor == cursor) return;
    window->cursor = cursor;
    // At once when the pointer is over the window, not only at its next move.
    POINT p{};
    if (GetCursorPos(&p) && WindowFromPoint(p) == window->hwnd) onSetCursor(*window, HTCLIENT);
}

void Win32Backend::present(WindowId id, Size frame, Rect area, const PixelView& pixels) {
    Win32Window* window = find(id);
    if (window == nullptr || pixels.pixels == nullptr || frame.width <= 0 || frame.height <= 0) return;
    // A hidden window keeps nothing: it is painted whole when it is shown.
    if (!IsWindowVisible(window->hwnd)) return;
    // A new size starts from a blank frame; WM_PAINT shows what has been presented of it so far.
    const std::vector<Rect> changed = window->shown.take(frame, area, pixels);
    if (changed.empty()) return;
    // Only what differs from the screen, straight to it: nothing is erased or drawn twice.
    if (HDC dc = GetDC(window->hwnd)) {
        for (const Rect& part : changed) blit(dc, window->shown.pixels(), part);
        ReleaseDC(window->hwnd, dc);
    }
}

PixelView Win32Backend::presented(WindowId id) const {
    const Win32Window* window = find(id);
    return window ? window->shown.pixels() : PixelView{};
}

// WM_PAINT: the covered part comes back from the last frame at once, and the toolkit hears of it.
LRESULT Win32Backend::onPaint(Win32Window& window) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window.hwnd, &paint);
    const PixelView held = window.shown.pixels();
    const Rect area =
        intersect(Rect{paint.rcPaint.left, paint.rcPaint.top, paint.rcPaint.right, paint.rcPaint.bottom},
                  Rect{0, 0, held.width, held.height});
    if (dc != nullptr) blit(dc, held, area);
    EndPaint(window.hwnd, &paint);
    const RECT& r = paint.rcPaint;
    const Rect exposed{r.left, r.top, r.right, r.bottom};
    if (!exposed.empty()) {
        const WindowId id = window.id;
        queue([id, exposed](EventSink& sink) { sink.inputExpose(id, exposed); });
    }
    return 0;
}

bool Win32Backend::grabPointer(WindowId id) {
    Win32Window* window = find(id);
    if (window == nullptr) return false;
    // As with the system's own menus, a menu's thread must have the foreground: only then does
    // the capture see presses on other programs' windows, do the keys come here, and does another
    // program's activation tell us to close it. A click never activates the menu; this request
    // does, the menu being the one window of ours that is sure to be shown.
    if (window->spec.kind == WindowKind::Popup) {
        const HWND foreground = GetForegroundWindow();
        if (foreground == nullptr || GetWindowThreadProcessId(foreground, nullptr) != GetCurrentThreadId())
            SetForegroundWindow(window->hwnd);
    }
    pointerGrab_ = id;
    grabLost_ = false;
    SetCapture(window->hwnd);
    return true;
}

void Win32Backend::releasePointer() {
    if (pointerGrab_ == 0) return;
    pointerGrab_ = 0;
    ReleaseCapture();
}

// Windows sends keys to the focused window; while a menu holds the keyboard, keys that reach any
// window of ours go to the menu instead.
bool Win32Backend::grabKeyboard(WindowId id) {
    if (find(id) == nullptr) return false;
    keyboardGrab_ = id;
    return true;
}

void Win32Backend::releaseKeyboard() { keyboardGrab_ = 0; }

}  // namespace quorvel::backend::win32
