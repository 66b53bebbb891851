/*
 * Each timer registers under its own id, and a tick is led back through the map to its OnTimer.
 * The setters only change fields; Update compares them with running_ and starts or stops the
 * system timer.
 */
#include <map>

#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"

namespace {

// All timers share one message-only window; WM_TIMER's id names the timer.
struct TimerWindow {
    HWND handle = 0;
    std::map<UINT_PTR, TTimer*> timers;
    UINT_PTR nextId = 1;
};

TimerWindow& SharedTimerWindow() {
    static TimerWindow window;
    if (!window.handle || !IsWindow(window.handle)) {
        window.handle = AllocateHWnd([](TMessage& m) {
            if (m.Msg != WM_TIMER) return;
            auto it = SharedTimerWindow().timers.find(m.WParam);
            // A WM_TIMER already queued survives KillTimer, so a tick may come for a timer that is
            // gone or disabled; it is dropped here.
            if (it != SharedTimerWindow().timers.end() && it->second->Enabled() && it->second->OnTimer)
                it->second->OnTimer(it->second);
        });
    }
    return window;
}

}  // namespace

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
    id_ = SharedTimerWindow().nextId++;
    SharedTimerWindow().timers[id_] = this;
    Update();
}

TTimer::~TTimer() {
    if (running_) KillTimer(SharedTimerWindow().handle, id_);
    SharedTimerWindow().timers.erase(id_);
}

void TTimer::SetEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    Update();
}

void TTimer::SetInterval(unsigned value) {
    if (value == interval_) return;
    interval_ = value;
    // Update leaves a running timer alone, so it is stopped first to be started with the new
    // interval.
    if (running_) {
        KillTimer(SharedTimerWindow().handle, id_);
        running_ = false;
    }
    Update();
}

void TTimer::Update() {
    const bool run = enabled_ && interval_ > 0;
    if (run && !running_) {
        // A failed start leaves running_ false, so a later Update tries again.
        running_ = SetTimer(SharedTimerWindow().handle, id_, interval_, nullptr) != 0;
    } else if (!run && running_) {
        KillTimer(SharedTimerWindow().handle, id_);
        running_ = false;
    }
}
