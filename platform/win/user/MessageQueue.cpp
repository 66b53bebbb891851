// The message queue, the wait for input and timers, timers and update regions.
#include "platform/win/WinUser.h"
#include "platform/win/user/WindowServices.h"

using winuser::services;

namespace {

bool matches(const MSG& m, HWND window, UINT filterMin, UINT filterMax) {
    if (window && m.hwnd != window) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return m.message >= filterMin && m.message <= filterMax;
}

}  // namespace

BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    auto& s = services();
    // Collect what the display has ready without waiting.
    if (!s.displayLost()) s.wait(s.display().now());
    std::optional<MSG> next = s.next(false);
    if (!next || !matches(*next, window, filterMin, filterMax)) return FALSE;
    if (remove & PM_REMOVE) next = s.next(true);
    if (message) *message = *next;
    return TRUE;
}

BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax) {
    auto& s = services();
    for (;;) {
        if (std::optional<MSG> next = s.next(false); next && matches(*next, window, filterMin, filterMax)) {
            next = s.next(true);
            if (message) *message = *next;
            return next->message == WM_QUIT ? FALSE : TRUE;
        }
        // Nothing can ever arrive: end the loop rather than wait forever.
        if (!s.wait(std::nullopt)) {
            if (message) *message = MSG{0, WM_QUIT, 0, 0, 0};
            return FALSE;
        }
    }
}

BOOL WaitMessage() {
    auto& s = services();
    while (!s.next(false))
        if (!s.wait(std::nullopt)) return FALSE;
    return TRUE;
}

BOOL WaitMessageTimeout(UINT milliseconds) {
    auto& s = services();
    const backend::Millis deadline = s.display().now() + milliseconds;
    while (!s.next(false)) {
        if (s.displayLost() || s.display().now() >= deadline) return FALSE;
        if (!s.wait(deadline)) return FALSE;
    }
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* message) {
    if (!message || !message->hwnd) return 0;
    return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, void*) {
    if (!services().find(window)) return 0;
    return services().setTimer(window, id, elapse);
}

BOOL KillTimer(HWND window, UINT_PTR id) { return services().killTimer(window, id) ? TRUE : FALSE; }

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL) {
    winuser::WindowRecord* record = services().find(window);
    if (!record) return FALSE;
    services().invalidate(*record, rect);
    return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
    winuser::WindowRecord* record = services().find(window);
    if (!record) return FALSE;
    services().validate(*record, rect);
    return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
    winuser::WindowRecord* record = services().find(window);
    if (!record || !record->hasUpdate) return FALSE;
    if (rect) *rect = record->update;
    return TRUE;
}
