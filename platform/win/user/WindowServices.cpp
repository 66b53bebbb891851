#include "platform/win/user/WindowServices.h"

#include "platform/win/user/DisplayScale.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <memory>

namespace winuser {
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

std::unique_ptr<WindowServices>& instance() {
    static std::unique_ptr<WindowServices> services;
    return services;
}

}  // namespace

void startServices() {
    auto& current = instance();
    assert(!current && "the window services of the earlier backend are ended first");
    current = std::make_unique<WindowServices>(backend::currentBackend());
}

void endServices() { instance().reset(); }

WindowServices& services() {
    auto& current = instance();
    assert(current && "the window services are started once the backend is installed");
    // Their table names windows of the backend they were started for, and no other.
    assert(&current->display() == &backend::currentBackend() && "the backend was replaced under the window services");
    return *current;
}

WindowServices::WindowServices(backend::Backend& display) : display_(display) {
    display_.setEventSink(this);
}

WindowServices::~WindowServices() {
    if (backend::hasBackend() && &backend::currentBackend() == &display_) display_.setEventSink(nullptr);
}

WindowRecord* WindowServices::find(HWND window) {
    auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : &it->second;
}

WindowRecord* WindowServices::findNative(backend::WindowId native) {
    auto it = natives_.find(native);
    return it == natives_.end() ? nullptr : find(it->second);
}

HWND WindowServices::create(const CreateWindowParams& params, WNDPROC proc) {
    WindowRecord record;
    record.handle = nextHandle++;
    record.windowClass = params.windowClass;
    record.proc = proc;
    record.bounds = params.bounds;
    record.title = params.title;
    record.stayOnTop = params.stayOnTop;
    record.taskbar = params.taskbar;
    record.takesFocus = params.takesFocus;
    if (params.windowClass != WindowClass::MessageOnly && !displayLost_) {
        backend::WindowSpec spec;
        spec.kind = params.windowClass == WindowClass::Frame   ? backend::WindowKind::Normal
                    : params.windowClass == WindowClass::Popup ? backend::WindowKind::Popup
                                                               : backend::WindowKind::Hidden;
        spec.title = params.title;
        spec.bounds = DeviceBounds(params.bounds, {}, GetDisplayScale());
        spec.stayOnTop = params.stayOnTop;
        spec.taskbar = params.taskbar;
        spec.takesFocus = params.takesFocus;
        record.native = display_.createWindow(spec);
        record.displayTaskbar = params.taskbar;
        natives_[record.native] = record.handle;
    }
    const HWND handle = record.handle;
    windows_[handle] = std::move(record);
    return handle;
}

void WindowServices::destroy(HWND window) {
    WindowRecord* record = find(window);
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
}

void WindowServices::post(const MSG& message) {
    // Only the latest pointer position matters; a queued move for the same window is replaced.
    if (message.message == WM_MOUSEMOVE && !queue_.empty() && queue_.back().message == WM_MOUSEMOVE &&
        queue_.back().hwnd == message.hwnd) {
        queue_.back() = message;
        return;
    }
    queue_.push_back(message);
}

void WindowServices::postQuit(int exitCode) {
    quitPending_ = true;
    exitCode_ = exitCode;
}

std::optional<backend::Millis> WindowServices::nextTimerDue() const {
    std::optional<backend::Millis> due;
    for (const TimerRecord& t : timers_)
        if (!due || t.due < *due) due = t.due;
    return due;
}

void WindowServices::flush() {
    if (displayLost_) return;
    for (auto& [handle, record] : windows_) {
        if (!record.native) continue;
        if (record.taskbar != record.displayTaskbar) {
            record.displayTaskbar = record.taskbar;
            display_.setTaskbar(record.native, record.taskbar);
        }
        if (record.visible != record.displayVisible) {
            record.displayVisible = record.visible;
            if (record.visible)
                display_.show(record.native, record.activatePending);
            else
                display_.hide(record.native);
        }
        record.activatePending = false;
    }
}

std::optional<MSG> WindowServices::next(bool remove) {
    flush();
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
    const backend::Millis now = display_.now();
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

bool WindowServices::wait(std::optional<backend::Millis> deadline) {
    if (displayLost_) {
        postQuit(0);
        return true;
    }
    std::optional<backend::Millis> until = nextTimerDue();
    if (deadline && (!until || *deadline < *until)) until = deadline;
    const backend::WaitResult result = display_.waitEvents(until);
    if (result == backend::WaitResult::DisplayLost) {
        inputDisplayLost();
        return true;
    }
    return result != backend::WaitResult::Idle;
}

UINT_PTR WindowServices::setTimer(HWND window, UINT_PTR id, UINT elapse) {
    const UINT interval = std::max<UINT>(elapse, 1);
    const backend::Millis due = display_.now() + interval;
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

bool WindowServices::killTimer(HWND window, UINT_PTR id) {
    return std::erase_if(timers_, [&](const TimerRecord& t) { return t.window == window && t.id == id; }) > 0;
}

void WindowServices::invalidate(WindowRecord& record, const RECT* rect) {
    RECT area = rect ? *rect : RECT{0, 0, record.bounds.right - record.bounds.left,
                                    record.bounds.bottom - record.bounds.top};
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

void WindowServices::validate(WindowRecord& record, const RECT* rect) {
    // The update area is kept as one rectangle; validating any part of it that covers it clears it.
    if (!rect || (rect->left <= record.update.left && rect->top <= record.update.top &&
                  rect->right >= record.update.right && rect->bottom >= record.update.bottom))
        record.hasUpdate = false;
}

UINT WindowServices::mouseMessage(HWND window, const backend::MouseEvent& event) {
    using backend::MouseAction;
    using backend::MouseButton;
    if (event.action == MouseAction::Move) return WM_MOUSEMOVE;
    const ButtonMessages& messages = event.button == MouseButton::Right    ? kRightButton
                                     : event.button == MouseButton::Middle ? kMiddleButton
                                                                           : kLeftButton;
    if (event.action != MouseAction::Press) return messages.up;
    const int distance = kDoubleClickDistance * GetDisplayScale();
    const bool twice = lastPress_.window == window && lastPress_.button == event.button &&
                       event.time - lastPress_.time <= static_cast<backend::Millis>(display_.doubleClickTime()) &&
                       std::abs(event.root.x - lastPress_.root.x) <= distance &&
                       std::abs(event.root.y - lastPress_.root.y) <= distance;
    if (twice) {
        lastPress_ = {};
        return messages.doubleClick;
    }
    lastPress_ = LastPress{window, event.button, event.time, event.root};
    return messages.down;
}

void WindowServices::inputMouse(backend::WindowId native, const backend::MouseEvent& event) {
    WindowRecord* record = findNative(native);
    if (!record || (event.button == backend::MouseButton::None && event.action != backend::MouseAction::Move))
        return;
    const UINT message = mouseMessage(record->handle, event);
    WPARAM keys = 0;
    if (event.buttonsHeld & 1) keys |= MK_LBUTTON;
    if (event.buttonsHeld & 2) keys |= MK_RBUTTON;
    if (event.buttonsHeld & 4) keys |= MK_MBUTTON;
    if (event.shift) keys |= MK_SHIFT;
    if (event.control) keys |= MK_CONTROL;
    // Client coordinates from where the window is as far as this process knows: its own latest
    // request, or the window manager's move reported since. Not from the display's
    // window-relative fields: those lag behind the program's own moves, and a drag would overshoot.
    // On a scaled display the pixel under the pointer is rounded down: while the pointer moves
    // within one window pixel a drag stays put, and it catches up exactly at the next one, so
    // the window never lags by a whole window pixel and no error builds up.
    const int scale = GetDisplayScale();
    const backend::Rect device = DeviceBounds(record->bounds, record->phase, scale);
    const int x = FloorDiv(event.root.x - device.left, scale);
    const int y = FloorDiv(event.root.y - device.top, scale);
    post(MSG{record->handle, message, keys, MAKELPARAM(x, y), static_cast<DWORD>(event.time)});
}

void WindowServices::inputKey(backend::WindowId native, const backend::KeyEvent& event) {
    WindowRecord* record = findNative(native);
    if (!record) return;
    post(MSG{record->handle, event.down ? WM_KEYDOWN : WM_KEYUP, event.virtualKey,
             event.shift ? 1 : 0, static_cast<DWORD>(display_.now())});
}

void WindowServices::inputFocus(backend::WindowId native, bool focused) {
    WindowRecord* record = findNative(native);
    if (!record) return;
    if (focused) {
        focused_ = record->handle;
        foreground_ = record->handle;
    } else if (focused_ == record->handle) {
        focused_ = 0;
    }
    post(MSG{record->handle, focused ? WM_SETFOCUS : WM_KILLFOCUS, 0, 0, 0});
}

void WindowServices::inputExpose(backend::WindowId native, backend::Rect area) {
    if (WindowRecord* record = findNative(native)) {
        const RECT r = AreaCovering(area, GetDisplayScale());
        invalidate(*record, &r);
    }
}

void WindowServices::inputMessage(backend::WindowId native, std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam) {
    if (WindowRecord* record = findNative(native))
        post(MSG{record->handle, message, wParam, lParam, static_cast<DWORD>(display_.now())});
}

void WindowServices::inputTray(backend::TrayId icon, const backend::TrayMouseEvent& event) {
    if (trayInput) trayInput(icon, event);
}

void WindowServices::inputTrayMenu(backend::TrayId icon, std::uint32_t item) {
    if (trayMenuInput) trayMenuInput(icon, item);
}

void WindowServices::inputCloseRequest(backend::WindowId native) {
    if (WindowRecord* record = findNative(native)) post(MSG{record->handle, WM_CLOSE, 0, 0, 0});
}

// As Windows tells a window that the user moved or sized it: the new place at once for the
// mouse, WM_MOVE and WM_SIZE for its procedure, in order with the input that follows.
void WindowServices::inputBounds(backend::WindowId native, backend::Rect bounds) {
    WindowRecord* record = findNative(native);
    if (!record) return;
    const RECT was = record->bounds;
    const RECT now = WindowBounds(bounds, record->phase, GetDisplayScale());
    const bool moved = now.left != was.left || now.top != was.top;
    const bool resized = now.right - now.left != was.right - was.left || now.bottom - now.top != was.bottom - was.top;
    if (!moved && !resized) return;
    record->bounds = now;
    const DWORD time = static_cast<DWORD>(display_.now());
    if (moved) post(MSG{record->handle, WM_MOVE, 0, MAKELPARAM(now.left, now.top), time});
    if (resized) {
        post(MSG{record->handle, WM_SIZE, 0, MAKELPARAM(now.right - now.left, now.bottom - now.top), time});
        invalidate(*record, nullptr);
    }
}

// To the windows that hear the desktop (the application's), as a broadcast is.
void WindowServices::inputEndSession() {
    for (const auto& [handle, record] : windows_) {
        if (record.windowClass == WindowClass::Hidden)
            post(MSG{handle, WM_ENDSESSION, TRUE, 0, static_cast<DWORD>(display_.now())});
    }
}

void WindowServices::inputDisplayLost() {
    displayLost_ = true;
    postQuit(0);
}

}  // namespace winuser
