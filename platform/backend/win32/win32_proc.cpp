// The window procedure of every window of ours: input and the window manager's news become
// events for the toolkit, queued until waitEvents hands them over.
#include "platform/backend/win32/win32_backend.h"

namespace quorvel::backend::win32 {
namespace {

// Buttons held after the event, as the toolkit counts them.
unsigned buttonsHeld(WPARAM keys) {
    unsigned held = 0;
    if (keys & MK_LBUTTON) held |= buttonBit(MouseButton::Left);
    if (keys & MK_RBUTTON) held |= buttonBit(MouseButton::Right);
    if (keys & MK_MBUTTON) held |= buttonBit(MouseButton::Middle);
    return held;
}

MouseButton buttonOf(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: return MouseButton::Left;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK: return MouseButton::Right;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK: return MouseButton::Middle;
    default: return MouseButton::None;
    }
}

MouseAction actionOf(UINT message) {
    switch (message) {
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: return MouseAction::Release;
    case WM_MOUSEMOVE: return MouseAction::Move;
    default: return MouseAction::Press;
    }
}

// Client coordinates of a mouse message, signed: with the mouse captured they may lie left of
// or above the window.
bool isKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

POINT clientPoint(LPARAM lParam) {
    return POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
}

}  // namespace

LRESULT Win32Backend::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd == trayOwner_ && onTrayOwnerMessage(message, wParam, lParam)) return 0;
    switch (message) {
    // Every top-level window of ours hears these, the tray icons' window included.
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION: return onEndSession(wParam);
    case WM_ACTIVATEAPP:
        if (!wParam) onLostActivation();
        break;
    case WM_CANCELMODE: onLostActivation(); break;
    case WM_CLOSE:
        // Sent from another thread (a program that ends ours): the program ends as by its own
        // close button. From our own thread it is the window manager's close of one window.
        if ((InSendMessageEx(nullptr) & ISMEX_SEND) != 0 || findHandle(hwnd) == nullptr) {
            requestEnd();
            return 0;
        }
        break;
    default: break;
    }
    Win32Window* window = findHandle(hwnd);
    if (window == nullptr) {
        // The keys of an open menu reach the window that was made foreground for it.
        if (keyboardGrab_ != 0 && isKeyMessage(message))
            if (Win32Window* grab = find(keyboardGrab_)) return onKey(*grab, message, wParam);
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: return onMouse(*window, message, wParam, lParam);
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: return onKey(*window, message, wParam);
    case WM_SETFOCUS: return onFocus(*window, true);
    case WM_KILLFOCUS: return onFocus(*window, false);
    case WM_MOUSEACTIVATE: return onMouseActivate(*window);
    // The frame covers every pixel; erasing first would flash the background.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: return onPaint(*window);
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && onSetCursor(*window, lParam)) return TRUE;
        break;
    // No WM_MOVE or WM_SIZE: the toolkit hears of both through inputBounds.
    case WM_WINDOWPOSCHANGED: return onPositionChanged(*window);
    // The program decides; DefWindowProc would destroy the window.
    case WM_CLOSE: return onClose(*window);
    case WM_DISPLAYCHANGE: return onDisplayChange();
    case WM_SETTINGCHANGE:
        if (wParam == SPI_SETWORKAREA) onDisplayChange();
        break;
    default: break;
    }
    if (registered_.contains(message)) return onRegisteredMessage(*window, message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// The hidden window that owns the tray icons: the shell's callbacks, its restart, the retry of
// icons it did not take.
bool Win32Backend::onTrayOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kTrayCallback) {
        onTrayCallback(wParam, lParam);
        return true;
    }
    if (message == taskbarCreated_ && taskbarCreated_ != 0) {
        readdTrayIcons();
        return true;
    }
    if (message == WM_TIMER && wParam == kTrayRetryTimer) {
        retryTrayIcons();
        return true;
    }
    return false;
}

// Another program became active, or the system cancelled modes: an open menu closes, as the
// system's own do. The toolkit hears it as the menu losing the focus.
void Win32Backend::onLostActivation() {
    if (pointerGrab_ == 0 || grabLost_) return;
    grabLost_ = true;
    const WindowId menu = pointerGrab_;
    queue([menu](EventSink& sink) { sink.inputFocus(menu, false); });
}

void Win32Backend::requestEnd() {
    if (endRequested_) return;
    endRequested_ = true;
    queue([](EventSink& sink) { sink.inputEndSession(); });
}

LRESULT Win32Backend::onFocus(Win32Window& window, bool focused) {
    const WindowId id = window.id;
    queue([id, focused](EventSink& sink) { sink.inputFocus(id, focused); });
    return 0;
}

LRESULT Win32Backend::onMouseActivate(const Win32Window& window) {
    return window.spec.takesFocus && window.spec.kind == WindowKind::Normal ? MA_ACTIVATE : MA_NOACTIVATE;
}

LRESULT Win32Backend::onClose(Win32Window& window) {
    const WindowId id = window.id;
    queue([id](EventSink& sink) { sink.inputCloseRequest(id); });
    return 0;
}

// Windows may end the process as soon as this returns: the program saves and ends before it
// does. From the wait the toolkit hears it at once (what was queued before first); from inside
// a Windows call the program made, which may take sent messages while it waits, it is queued.
LRESULT Win32Backend::onEndSession(WPARAM ending) {
    if (!ending) return 0;
    if (!pumping_ || sink_ == nullptr) {
        requestEnd();
        return 0;
    }
    deliverPending();
    if (!endRequested_) {
        endRequested_ = true;
        sink_->inputEndSession();
    }
    return 0;
}

// Every top-level window hears of it; the toolkit sees to its windows once per report.
LRESULT Win32Backend::onDisplayChange() {
    queue([](EventSink& sink) { sink.inputMonitorsChanged(); });
    return 0;
}

LRESULT Win32Backend::onRegisteredMessage(Win32Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    const WindowId id = window.id;
    queue([id, message, wParam, lParam](EventSink& sink) { sink.inputMessage(id, message, wParam, lParam); });
    return 0;
}

LRESULT Win32Backend::onMouse(Win32Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    POINT root = clientPoint(lParam);
    ClientToScreen(window.hwnd, &root);
    MouseEvent event;
    event.action = actionOf(message);
    event.button = buttonOf(message);
    event.root = Point{root.x, root.y};
    event.time = messageTime();
    event.shift = (wParam & MK_SHIFT) != 0;
    event.control = (wParam & MK_CONTROL) != 0;
    event.alt = GetKeyState(VK_MENU) < 0;
    event.buttonsHeld = buttonsHeld(wParam);
    // As X11 grabs the pointer for the button held, so that a drag goes on outside the window.
    if (pointerGrab_ == 0) {
        if (event.action == MouseAction::Press) SetCapture(window.hwnd);
        if (event.action == MouseAction::Release && event.buttonsHeld == 0) ReleaseCapture();
    }
    const WindowId target = pointerGrab_ != 0 ? pointerGrab_ : window.id;
    queue([target, event](EventSink& sink) { sink.inputMouse(target, event); });
    return 0;
}

LRESULT Win32Backend::onKey(Win32Window& window, UINT message, WPARAM wParam) {
    KeyEvent event;
    event.down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    event.virtualKey = static_cast<unsigned>(wParam);
    event.shift = GetKeyState(VK_SHIFT) < 0;
    const WindowId target = keyboardGrab_ != 0 ? keyboardGrab_ : window.id;
    queue([target, event](EventSink& sink) { sink.inputKey(target, event); });
    return 0;
}

// Reported only when the window is not where the program last asked it to be: a move by the
// user or the system. The program's own SetWindowPos calls land here too, and match.
LRESULT Win32Backend::onPositionChanged(Win32Window& window) {
    RECT r{};
    if (!GetWindowRect(window.hwnd, &r)) return 0;
    const Rect bounds{r.left, r.top, r.right, r.bottom};
    if (bounds == window.spec.bounds) return 0;
    window.spec.bounds = bounds;
    const WindowId id = window.id;
    queue([id, bounds](EventSink& sink) { sink.inputBounds(id, bounds); });
    return 0;
}

bool Win32Backend::onSetCursor(Win32Window& window, LPARAM) {
    // MAKEINTRESOURCE spelled out: IDC_ARROW is 32512, IDC_CROSS 32515.
    const ULONG_PTR shape = window.cursor == Cursor::Cross ? 32515 : 32512;
    SetCursor(LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(shape)));
    return true;
}

}  // namespace quorvel::backend::win32
