// The state behind the window services: the window table, the message queue, timers, update
// regions, focus and the double-click detector. It is also the backend's event sink.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/backend/Backend.h"
#include "platform/win/WinUser.h"

namespace winuser {

struct WindowRecord {
    HWND handle = 0;
    WindowClass windowClass = WindowClass::Frame;
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    backend::WindowId native = 0;
    RECT bounds;  // window pixels
    // How far the display shows the window beyond bounds times the scale (device pixels).
    backend::Point phase;
    std::string title;
    bool visible = false;
    bool stayOnTop = false;
    bool taskbar = false;
    bool takesFocus = true;
    bool hasUpdate = false;
    RECT update;
    // What the display shows; visibility and taskbar changes reach it when the handler that made
    // them returns, so a hide and a show within one handler never flicker.
    bool displayVisible = false;
    bool displayTaskbar = false;
    bool activatePending = false;
    HICON icon = 0;
};

struct TimerRecord {
    HWND window = 0;
    UINT_PTR id = 0;
    UINT interval = 0;
    backend::Millis due = 0;
};

class WindowServices final : public backend::EventSink {
public:
    explicit WindowServices(backend::Backend& display);
    ~WindowServices() override;

    backend::Backend& display() { return display_; }
    WindowRecord* find(HWND window);
    WindowRecord* findNative(backend::WindowId native);
    HWND create(const CreateWindowParams& params, WNDPROC proc);
    void destroy(HWND window);

    void post(const MSG& message);
    void postQuit(int exitCode);
    // Next message in Windows order (posted and input, quit, paint, timers); none when empty.
    std::optional<MSG> next(bool remove);
    // Waits for backend events until a message is ready or the deadline passes.
    // Returns false when nothing can ever arrive.
    bool wait(std::optional<backend::Millis> deadline);
    std::optional<backend::Millis> nextTimerDue() const;
    // Sends pending visibility and taskbar changes to the display.
    void flush();

    UINT_PTR setTimer(HWND window, UINT_PTR id, UINT elapse);
    bool killTimer(HWND window, UINT_PTR id);
    void invalidate(WindowRecord& record, const RECT* rect);
    void validate(WindowRecord& record, const RECT* rect);

    // What the services hold, so that a long run can show nothing piles up.
    std::size_t windowCount() const { return windows_.size(); }
    std::size_t timerCount() const { return timers_.size(); }
    std::size_t queuedCount() const { return queue_.size(); }

    HWND focused() const { return focused_; }
    HWND foreground() const { return foreground_; }
    bool displayLost() const { return displayLost_; }
    // The notification-area services take tray input through this hook.
    std::function<void(backend::TrayId, const backend::TrayMouseEvent&)> trayInput;
    std::function<void(backend::TrayId, std::uint32_t item)> trayMenuInput;

    // EventSink.
    void inputMouse(backend::WindowId window, const backend::MouseEvent& event) override;
    void inputKey(backend::WindowId window, const backend::KeyEvent& event) override;
    void inputFocus(backend::WindowId window, bool focused) override;
    void inputExpose(backend::WindowId window, backend::Rect area) override;
    void inputMessage(backend::WindowId window, std::uint32_t message, std::uintptr_t wParam,
                      std::intptr_t lParam) override;
    void inputTray(backend::TrayId icon, const backend::TrayMouseEvent& event) override;
    void inputTrayMenu(backend::TrayId icon, std::uint32_t item) override;
    void inputCloseRequest(backend::WindowId window) override;
    void inputBounds(backend::WindowId window, backend::Rect bounds) override;
    void inputDisplayLost() override;
    void inputEndSession() override;

private:
    struct LastPress {
        HWND window = 0;
        backend::MouseButton button = backend::MouseButton::None;
        backend::Millis time = 0;
        backend::Point root;
    };
    UINT mouseMessage(HWND window, const backend::MouseEvent& event);

    backend::Backend& display_;
    std::map<HWND, WindowRecord> windows_;
    std::map<backend::WindowId, HWND> natives_;
    std::deque<MSG> queue_;
    std::vector<TimerRecord> timers_;
    bool quitPending_ = false;
    int exitCode_ = 0;
    bool displayLost_ = false;
    HWND focused_ = 0;
    HWND foreground_ = 0;
    LastPress lastPress_;
};

// Starts the services over the backend just installed; the services of an earlier backend must
// have been ended.
void startServices();
// Ends them, with every window, timer and queued message they hold; the backend no longer
// reports to them. Before the backend they serve is replaced.
void endServices();
// The services started for the installed backend. Calling this before they are started, after
// they are ended or after the backend was replaced under them is a programmer error.
WindowServices& services();

}  // namespace winuser
