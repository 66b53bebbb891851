// The wait: Windows messages and the wake-up event, until the earliest deadline the toolkit gives.
#include <algorithm>

#include "platform/backend/win32/win32_backend.h"

namespace quorvel::backend::win32 {

bool Win32Backend::deliverPending() {
    if (pending_.empty()) return false;
    // Handlers may make the window procedure queue more (a SetWindowPos sends messages); those
    // are delivered in the next round.
    std::deque<Event> events;
    events.swap(pending_);
    for (Event& event : events)
        if (sink_ != nullptr) event(*sink_);
    return true;
}

WaitResult Win32Backend::waitEvents(std::optional<Millis> deadline) {
    for (;;) {
        MSG message{};
        pumping_ = true;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // Nobody posts WM_QUIT or WM_CLOSE to this thread but other programs (the toolkit
            // has its own queue): either is a request to end, answered as the close button is.
            if (message.message == WM_QUIT || (message.message == WM_CLOSE && isOurs(message.hwnd))) {
                requestEnd();
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        pumping_ = false;
        if (deliverPending()) return WaitResult::Events;
        DWORD timeout = INFINITE;
        if (deadline) {
            const Millis left = *deadline - now();
            if (left <= 0) return WaitResult::Timeout;
            timeout = static_cast<DWORD>(std::min<Millis>(left, INFINITE - 1));
        }
        // Sleeps until a message arrives, wake() is called or the deadline comes: no polling.
        const DWORD woken =
            MsgWaitForMultipleObjectsEx(1, &wakeEvent_, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (woken == WAIT_OBJECT_0) return WaitResult::Events;
        if (woken == WAIT_TIMEOUT) return WaitResult::Timeout;
        if (woken == WAIT_FAILED) return WaitResult::Timeout;
    }
}

void Win32Backend::wake() { SetEvent(wakeEvent_); }

}  // namespace quorvel::backend::win32
