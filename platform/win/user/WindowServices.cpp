#include "platform/win/user/WindowServices.h"

#include "platform/win/user/DisplayScale.h"
#include "platform/win/user/MonitorPlacement.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <memory>

namespace quorvel::user {
namespace {

// Two presses closer than this (in pixels, each axis) and the double-click time make a double click.
constexpr int kDoubleClickDistance = 4;

// What a press, a release and a second press of one button are called.
struct ButtonMessages {
    UINT down;
    UINT up;
    UINT doubleClick;
};
constexpr ButtonMessages kLeftButton{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
constexpr ButtonMessages kRightButton{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
constexpr ButtonMessages kMiddleButton{WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};

// Handles are never reused, not even by a new set of services (tests install new backends), so a
// stale handle never names another window.
HWND nextHandle = 0x10000;

std::unique_ptr<WindowServices>& Instance() {
    static std::unique_ptr<WindowServices> services;
    return services;
}

}  // namespace

void StartServices() {
    auto& current = Instance();
    assert(!current && "the window services of the earlier backend are ended first");
    current = std::make_unique<WindowServices>(quorvel::backend::currentBackend());
}

void EndServices() { Instance().reset(); }

WindowServices& Services() {
    auto& current = Instance();
    assert(current && "the window services are started once the backend is installed");
    // Their table names windows of the backend they were started for, and no other.
    assert(&current->Display() == &quorvel::backend::currentBackend() &&
           "the backend was replaced under the window services");
    return *current;
}

WindowServices::WindowServices(quorvel::backend::Backend& display) : display_(display) {
    display_.setEventSink(this);
}

WindowServices::~WindowServices() {
    if (quorvel::backend::hasBackend() && &quorvel::backend::currentBackend() == &display_)
        display_.setEventSink(nullptr);
}

WindowRecord* WindowServices::Find(HWND window) {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

WindowRecord* WindowServices::FindNative(quorvel::backend::WindowId native) {
    auto it = natives_.find(native);
    return it == natives_.end() ? nullptr : Find(it->second);
}

HWND WindowServices::Create(const CreateWindowParams& params, WNDPROC proc) {
    WindowRecord record;
    record.handle = nextHandle++;
    record.windowClass = params.windowClass;
    record.proc = proc;
    record.bounds = params.bounds;
    record.title = params.title;
    record.stayOnTop = params.stayOnTop;
    record.taskbar = params.taskbar;
    record.takesFocus = params.takesFocus;
    const WindowRecord* owner =
        params.windowClass == WindowClass::Frame || params.windowClass == WindowClass::Popup
            ? Find(params.owner)
            : nullptr;
    if (owner) record.owner = owner->handle;
    if (params.windowClass != WindowClass::MessageOnly && !displayLost_) {
        quorvel::backend::WindowSpec spec;
        spec.kind = params.windowClass == WindowClass::Frame   ? quorvel::backend::WindowKind::Normal
                    : params.windowClass == WindowClass::Popup ? quorvel::backend::WindowKind::Popup
                                                               : quorvel::backend::WindowKind::Hidden;
        spec.title = params.title;
        spec.bounds = DeviceBounds(params.bounds, {}, GetDisplayScale());
        spec.stayOnTop = params.stayOnTop;
        spec.taskbar = params.taskbar;
        spec.takesFocus = params.takesFocus;
        // A popup's owner only keeps it above itself here; the desktop never manages a popup.
        spec.owner = owner && params.windowClass == WindowClass::Frame ? owner->native : 0;
        record.native = display_.createWindow(spec);
        record.displayTaskbar = params.taskbar;
        natives_[record.native] = record.handle;
    }
    const HWND handle = record.handle;
    windows_[handle] = std::move(record);
    return handle;
}

void WindowServices::Destroy(HWND window) {
    WindowRecord* record = Find(window);
    if (!record) return;
    if (record->native) {
        natives_.erase(record->native);
        if (!displayLost_) display_.destroyWindow(record->native);
    }
    if (focused_ == window) focused_ = 0;
    if (foreground_ == window) foreground_ = 0;
    if (lastPress_.window == window) lastPress_ = {};
    std::erase_if(timers_, [window](const TimerRecord& t) { return t.window == window; });
    std::erase_if(queue_, [window](const MSG& m) { return m.hwnd == window; });
    windows_.erase(window);
    for (auto& [handle, other] : windows_)
        if (other.owner == window) other.owner = 0;
}

std::vector<WindowRecord*> WindowServices::OwnedShown(HWND window) {
    std::vector<WindowRecord*> owned;
    // An owner is always older than what it owns, so one pass in handle order finds every level.
    std::vector<HWND> owners{window};
    for (auto& [handle, record] : windows_) {
        if (!record.owner || std::find(owners.begin(), owners.end(), record.owner) == owners.end()) continue;
        owners.push_back(handle);
        if (record.displayVisible) owned.push_back(&record);
    }
    return owned;
}

HWND WindowServices::Blocker(HWND window) {
    HWND blocker = 0;
    for (WindowRecord* owned : OwnedShown(window))
        if (owned->enabled && owned->windowClass == WindowClass::Frame) blocker = owned->handle;
    return blocker;
}

void WindowServices::Post(const MSG& message) {
    // Only the latest pointer position matters; a queued move for the same window is replaced.
    if (message.message == WM_MOUSEMOVE && !queue_.empty() && queue_.back().message == WM_MOUSEMOVE &&
        queue_.back().hwnd == message.hwnd) {
        queue_.back() = message;
        return;
    }
    queue_.push_back(message);
}

void WindowServices::PostQuit(int exitCode) {
    quitPending_ = true;
    exitCode_ = exitCode;
}

std::optional<quorvel::backend::Millis> WindowServices::NextTimerDue() const {
    std::optional<quorvel::backend::Millis> due;
    for (const TimerRecord& t : timers_)
        if (!due || t.due < *due) due = t.due;
    return due;
}

void WindowServices::Flush() {
    if (displayLost_) return;
    for (auto& [handle, record] : windows_) {
        if (!record.native) continue;
        if (record.taskbar != record.displayTaskbar) {
            record.displayTaskbar = record.taskbar;
            display_.setTaskbar(record.native, record.taskbar);
        }
        if (record.visible != record.displayVisible) {
            record.displayVisible = record.visible;
            if (record.visible) {
                display_.show(record.native, record.activatePending);
                // Mapped on top: what it owns goes back above it.
                for (WindowRecord* owned : OwnedShown(handle)) display_.raise(owned->native);
            } else {
                display_.hide(record.native);
            }
        }
        record.activatePending = false;
    }
    for (auto& [handle, record] : windows_) {
        if (record.bringForward && record.displayVisible) display_.activate(record.native);
        record.bringForward = false;
    }
}

std::optional<MSG> WindowServices::Next(bool remove) {
    Flush();
    if (!queue_.empty()) {
        MSG m = queue_.front();
        if (remove) queue_.pop_front();
        return m;
    }
    if (quitPending_) {
        if (remove) quitPending_ = false;
        return MSG{0, WM_QUIT, static_cast<WPARAM>(exitCode_), 0, 0};
    }
    for (auto& [handle, record] : windows_)
        if (record.hasUpdate) return MSG{handle, WM_PAINT, 0, 0, 0};
    const quorvel::backend::Millis now = display_.now();
    TimerRecord* dueTimer = nullptr;
    for (TimerRecord& t : timers_)
        if (t.due <= now && (!dueTimer || t.due < dueTimer->due)) dueTimer = &t;
    if (dueTimer) {
        MSG m{dueTimer->window, WM_TIMER, dueTimer->id, 0, static_cast<DWORD>(now)};
        if (remove) dueTimer->due = now + dueTimer->interval;
        return m;
    }
    return std::nullopt;
}

bool WindowServices::Wait(std::optional<quorvel::backend::Millis> deadline) {
    if (displayLost_) {
        PostQuit(0);
        return true;
    }
    std::optional<quorvel::backend::Millis> until = NextTimerDue();
    if (deadline && (!until || *deadline < *until)) until = deadline;
    const quorvel::backend::WaitResult result = display_.waitEvents(until);
    if (result == quorvel::backend::WaitResult::DisplayLost) {
        inputDisplayLost();
        return true;
    }
    return result != quorvel::backend::WaitResult::Idle;
}

UINT_PTR WindowServices::SetTimer(HWND window, UINT_PTR id, UINT elapse) {
    const UINT interval = std::max<UINT>(elapse, 1);
    const quorvel::backend::Millis due = display_.now() + interval;
    for (TimerRecord& t : timers_) {
        if (t.window == window && t.id == id) {
            t.interval = interval;
            t.due = due;
            return id;
        }
    }
    timers_.push_back(TimerRecord{window, id, interval, due});
    return id;
}

bool WindowServices::KillTimer(HWND window, UINT_PTR id) {
    return std::erase_if(timers_, [&](const TimerRecord& t) { return t.window == window && t.id == id; }) > 0;
}

void WindowServices::Invalidate(WindowRecord& record, const RECT* rect) {
    RECT area =
        rect ? *rect
             : RECT{0, 0, record.bounds.right - record.bounds.left, record.bounds.bottom - record.bounds.top};
    if (area.right <= area.left || area.bottom <= area.top) return;
    if (!record.hasUpdate) {
        record.update = area;
        record.hasUpdate = true;
        return;
    }
    record.update.left = std::min(record.update.left, area.left);
    record.update.top = std::min(record.update.top, area.top);
    record.update.right = std::max(record.update.right, area.right);
    record.update.bottom = std::max(record.update.bottom, area.bottom);
}

void WindowServices::Validate(WindowRecord& record, const RECT* rect) {
    // The update area is kept as one rectangle; validating any part of it that covers it clears it.
    if (!rect || (rect->left <= record.update.left && rect->top <= record.update.top &&
                  rect->right >= record.update.right && rect->bottom >= record.update.bottom))
        record.hasUpdate = false;
}

UINT WindowServices::MouseMessage(HWND window, const quorvel::backend::MouseEvent& event) {
    using quorvel::backend::MouseAction;
    using quorvel::backend::MouseButton;
    if (event.action == MouseAction::Move) return WM_MOUSEMOVE;
    const ButtonMessages& messages = event.button == MouseButton::Right    ? kRightButton
                                     : event.button == MouseButton::Middle ? kMiddleButton
                                                                           : kLeftButton;
    if (event.action != MouseAction::Press) return messages.up;
    const int distance = GetDisplayScale().Length(kDoubleClickDistance);
    const bool twice =
        lastPress_.window == window && lastPress_.button == event.button &&
        event.time - lastPress_.time <= static_cast<quorvel::backend::Millis>(display_.doubleClickTime()) &&
        std::abs(event.root.x - lastPress_.root.x) <= distance &&
        std::abs(event.root.y - lastPress_.root.y) <= distance;
    if (twice) {
        lastPress_ = {};
        return messages.doubleClick;
    }
    lastPress_ = LastPress{window, event.button, event.time, event.root};
    return messages.down;
}

void WindowServices::inputMouse(quorvel::backend::WindowId native,
                                const quorvel::backend::MouseEvent& event) {
    WindowRecord* record = FindNative(native);
    if (!record || (event.button == quorvel::backend::MouseButton::None &&
                    event.action != quorvel::backend::MouseAction::Move))
        return;
    if (!record->enabled) {
        // As on Windows: the press goes nowhere, and the window that blocks this one comes forward.
        if (event.action == quorvel::backend::MouseAction::Press)
            if (WindowRecord* blocker = Find(Blocker(record->handle))) blocker->bringForward = true;
        return;
    }
    const UINT message = MouseMessage(record->handle, event);
    WPARAM keys = 0;
    if (event.buttonsHeld & 1) keys |= MK_LBUTTON;
    if (event.buttonsHeld & 2) keys |= MK_RBUTTON;
    if (event.buttonsHeld & 4) keys |= MK_MBUTTON;
    if (event.shift) keys |= MK_SHIFT;
    if (event.control) keys |= MK_CONTROL;
    // On a scaled display the pointer is on the window pixel drawn under it: while the pointer
    // moves within one window pixel a drag stays put, and it catches up exactly at the next one,
    // so the window never lags by a whole window pixel. While a button is held the window may be
    // following the pointer: then the pixel is counted on the screen's grid of window pixels (from
    // where the press was), so that at a fractional scale, where a window's own grid moves with
    // it, the place a drag gives depends only on where the pointer is and no error builds up on
    // the way. At a whole scale both grids are one.
    const quorvel::user::Scale scale = GetDisplayScale();
    const quorvel::backend::Rect device = PlaceForPointer(*record, event);
    int x = static_cast<int>(scale.PixelAt(event.root.x - device.left));
    int y = static_cast<int>(scale.PixelAt(event.root.y - device.top));
    const auto onScreenGrid = [&](int root, int corner, int left) {
        return static_cast<int>(scale.PixelAt(root - corner + scale.Edge(left))) - left;
    };
    const int screenX = onScreenGrid(event.root.x, device.left, record->bounds.left);
    const int screenY = onScreenGrid(event.root.y, device.top, record->bounds.top);
    if (event.action == quorvel::backend::MouseAction::Press)
        pressGrid_ = PressGrid{record->handle, screenX - x, screenY - y};
    const bool following = event.buttonsHeld != 0 && event.action != quorvel::backend::MouseAction::Press &&
                           pressGrid_.window == record->handle;
    if (following) {
        x = screenX - pressGrid_.x;
        y = screenY - pressGrid_.y;
    }
    Post(MSG{record->handle, message, keys, MAKELPARAM(x, y), static_cast<DWORD>(event.time)});
}

// While the program's own move may still be answered, its request is the place: during its drag the
// display's answers lag behind the requests, and a drag computed from them would overshoot. Once the
// window is seen where it was asked to be, or the answer is overdue (a display that refuses, or
// one that put the window elsewhere, a decorating window manager offsetting it by its frame), the
// display's word is the place, and the program is told it moved.
quorvel::backend::Rect WindowServices::PlaceForPointer(WindowRecord& record,
                                                       const quorvel::backend::MouseEvent& event) {
    const quorvel::user::Scale scale = GetDisplayScale();
    const quorvel::backend::Rect believed = DeviceBounds(record.bounds, record.phase, scale);
    if (!event.origin) return believed;
    const quorvel::backend::Point real = *event.origin;
    if (real == quorvel::backend::Point{believed.left, believed.top}) {
        record.moveAsked.reset();
        return believed;
    }
    if (record.moveAsked && event.time - *record.moveAsked < kMoveAnswerTime) return believed;
    inputBounds(record.native, {real.x, real.y, real.x + believed.width(), real.y + believed.height()});
    return DeviceBounds(record.bounds, record.phase, scale);
}

void WindowServices::inputKey(quorvel::backend::WindowId native, const quorvel::backend::KeyEvent& event) {
    WindowRecord* record = FindNative(native);
    if (!record || !record->enabled) return;
    Post(MSG{record->handle, event.down ? WM_KEYDOWN : WM_KEYUP, event.virtualKey, event.shift ? 1 : 0,
             static_cast<DWORD>(display_.now())});
}

void WindowServices::inputFocus(quorvel::backend::WindowId native, bool focused) {
    WindowRecord* record = FindNative(native);
    if (!record) return;
    if (focused) {
        focused_ = record->handle;
        foreground_ = record->handle;
    } else if (focused_ == record->handle) {
        focused_ = 0;
    }
    Post(MSG{record->handle, focused ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0, 0});
}

void WindowServices::inputExpose(quorvel::backend::WindowId native, quorvel::backend::Rect area) {
    if (WindowRecord* record = FindNative(native)) {
        const RECT r = AreaCovering(area, GetDisplayScale());
        Invalidate(*record, &r);
    }
}

void WindowServices::inputMessage(quorvel::backend::WindowId native, std::uint32_t message,
                                  std::uintptr_t wParam, std::intptr_t lParam) {
    if (WindowRecord* record = FindNative(native))
        Post(MSG{record->handle, message, wParam, lParam, static_cast<DWORD>(display_.now())});
}

void WindowServices::inputTray(quorvel::backend::TrayId icon, const quorvel::backend::TrayMouseEvent& event) {
    if (trayInput) trayInput(icon, event);
}

void WindowServices::inputTrayMenu(quorvel::backend::TrayId icon, std::uint32_t item) {
    if (trayMenuInput) trayMenuInput(icon, item);
}

void WindowServices::inputCloseRequest(quorvel::backend::WindowId native) {
    // A window a modal one blocks cannot be closed by the user until that one is answered.
    WindowRecord* record = FindNative(native);
    if (record && record->enabled) Post(MSG{record->handle, WM_CLOSE, 0, 0, 0});
}

// As Windows tells a window that the user moved or sized it: the new place at once for the
// mouse, WM_MOVE and WM_SIZE for its procedure, in order with the input that follows.
void WindowServices::inputBounds(quorvel::backend::WindowId native, quorvel::backend::Rect bounds) {
    WindowRecord* record = FindNative(native);
    if (!record) return;
    // The display's word on the place answers whatever the program asked last.
    record->moveAsked.reset();
    const RECT was = record->bounds;
    const RECT now = WindowBounds(bounds, record->phase, GetDisplayScale());
    const bool moved = now.left != was.left || now.top != was.top;
    const bool resized =
        now.right - now.left != was.right - was.left || now.bottom - now.top != was.bottom - was.top;
    if (!moved && !resized) return;
    record->bounds = now;
    const DWORD time = static_cast<DWORD>(display_.now());
    if (moved) Post(MSG{record->handle, WM_MOVE, 0, MAKELPARAM(now.left, now.top), time});
    if (resized) {
        Post(MSG{record->handle, WM_SIZE, 0, MAKELPARAM(now.right - now.left, now.bottom - now.top), time});
        Invalidate(*record, nullptr);
    }
}

// To the windows that hear the desktop (the application's), as a broadcast is.
// Sent, not posted: the system may end the process as soon as the backend returns (Windows does
// after WM_ENDSESSION), so what must be kept is kept before that. The handlers may destroy
// windows, so the hidden windows are named first and each is asked only while it still exists.
void WindowServices::inputEndSession() {
    std::vector<HWND> hidden;
    for (const auto& [handle, record] : windows_)
        if (record.windowClass == WindowClass::Hidden) hidden.push_back(handle);
    for (const HWND handle : hidden)
        if (Find(handle)) SendMessageA(handle, WM_ENDSESSION, TRUE, 0);
}

// A window the new monitors show nothing of comes back onto the nearest, as Windows brings back
// windows from a monitor that went away; one still partly in sight stays where the user put it.
void WindowServices::inputMonitorsChanged() {
    const quorvel::user::Scale scale = GetDisplayScale();
    for (auto& [handle, record] : windows_) {
        if (record.windowClass != WindowClass::Frame || !record.native || !record.visible) continue;
        const quorvel::backend::Rect was = DeviceBounds(record.bounds, record.phase, scale);
        const RECT now = PlaceOnMonitors(display_, record.bounds, record.phase, scale, true);
        const quorvel::backend::Rect placed = DeviceBounds(now, record.phase, scale);
        if (placed == was) continue;
        record.bounds = now;
        display_.setBounds(record.native, placed);
        Post(MSG{handle, WM_MOVE, 0, MAKELPARAM(now.left, now.top), static_cast<DWORD>(display_.now())});
    }
}

// A new scale at once, as Windows gives one with WM_DPICHANGED: every window keeps its place and size
// in window pixels, which now cover other device pixels, and is painted anew.
void WindowServices::inputDensityChanged() {
    const std::optional<Scale> next = DesktopScale();
    if (!next || *next == GetDisplayScale()) return;
    SetDisplayScale(*next);
    const WPARAM dpi = static_cast<WPARAM>(next->Units()) | (static_cast<WPARAM>(next->Units()) << 16);
    const DWORD time = static_cast<DWORD>(display_.now());
    for (auto& [handle, record] : windows_) {
        if (record.windowClass == WindowClass::Hidden) continue;
        if (record.native) {
            // The phase a window manager gave belongs to the old grid.
            record.phase = {};
            display_.setBounds(record.native, DeviceBounds(record.bounds, record.phase, *next));
            record.moveAsked = display_.now();
            Invalidate(record, nullptr);
        }
        Post(MSG{handle, WM_DPICHANGED, dpi, 0, time});
    }
}

// Nobody can answer any more, but the user's settings do not depend on the display: the session
// ends as on a signal (the main form saves), then the loop ends.
void WindowServices::inputDisplayLost() {
    if (displayLost_) return;
    displayLost_ = true;
    inputEndSession();
    PostQuit(0);
}

}  // namespace quorvel::user
