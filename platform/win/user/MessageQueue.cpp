// The message queue, the wait for input and timers, timers and update regions.
#include "platform/win/WinUser.h"
#include "platform/win/user/WindowServices.h"

using quorvel::user::Services;

namespace {

// A zero window accepts messages for any window, but a given window rejects those with hwnd 0,
// WM_QUIT among them. Both filter bounds zero means no range check; otherwise the range includes
// both ends.
bool Matches(const MSG& m, HWND window, UINT filterMin, UINT filterMax) {
    if (window && m.hwnd != window) return false;
    if (filterMin == 0 && filterMax == 0) return true;
    return m.message >= filterMin && m.message <= filterMax;
}

}  // namespace

// The wait's deadline is the current time, so it gathers input without blocking. It is skipped
// once the display is lost, because Wait would then post another quit on each call.
BOOL PeekMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    auto& s = Services();
    // Collect what the display has ready without waiting.
    if (!s.DisplayLost()) s.Wait(s.Display().now());
    std::optional<MSG> next = s.Next(false);
    if (!next || !Matches(*next, window, filterMin, filterMax)) return FALSE;
    // Removal pops a queued message, clears the pending quit or rearms the timer from now. A
    // WM_PAINT comes back until its update area is validated.
    if (remove & PM_REMOVE) next = s.Next(true);
    if (message) *message = *next;
    return TRUE;
}

BOOL GetMessageA(MSG* message, HWND window, UINT filterMin, UINT filterMax) {
    auto& s = Services();
    for (;;) {
        if (std::optional<MSG> next = s.Next(false); next && Matches(*next, window, filterMin, filterMax)) {
            next = s.Next(true);
            if (message) *message = *next;
            return next->message == WM_QUIT ? FALSE : TRUE;
        }
        // Nothing can ever arrive: end the loop rather than wait forever.
        if (!s.Wait(std::nullopt)) {
            if (message) *message = MSG{0, WM_QUIT, 0, 0, 0};
            return FALSE;
        }
    }
}

BOOL WaitMessage() {
    auto& s = Services();
    // The message is only peeked at, so it is still there for the caller to fetch.
    while (!s.Next(false))
        if (!s.Wait(std::nullopt)) return FALSE;
    return TRUE;
}

BOOL WaitMessageTimeout(UINT milliseconds) {
    auto& s = Services();
    // Fixed once, so early wake-ups don't extend it: called at 1000 with 50, a wake-up at 1030
    // leaves 20 ms.
    const quorvel::backend::Millis deadline = s.Display().now() + milliseconds;
    while (!s.Next(false)) {
        if (s.DisplayLost() || s.Display().now() >= deadline) return FALSE;
        if (!s.Wait(deadline)) return FALSE;
    }
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* message) {
    if (!message || !message->hwnd) return 0;
    return SendMessageA(message->hwnd, message->message, message->wParam, message->lParam);
}

// The callback argument is ignored; expiry arrives only as WM_TIMER. Setting an existing id again
// restarts that timer.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, void*) {
    if (!Services().Find(window)) return 0;
    return Services().SetTimer(window, id, elapse);
}

BOOL KillTimer(HWND window, UINT_PTR id) { return Services().KillTimer(window, id) ? TRUE : FALSE; }

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL) {
    quorvel::user::WindowRecord* record = Services().Find(window);
    if (!record) return FALSE;
    Services().Invalidate(*record, rect);
    return TRUE;
}

// A rectangle covering only part of the update area leaves all of it pending; null clears it.
BOOL ValidateRect(HWND window, const RECT* rect) {
    quorvel::user::WindowRecord* record = Services().Find(window);
    if (!record) return FALSE;
    Services().Validate(*record, rect);
    return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL) {
    quorvel::user::WindowRecord* record = Services().Find(window);
    if (!record || !record->hasUpdate) return FALSE;
    if (rect) *rect = record->update;
    return TRUE;
}
