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

namespace quorvel::user {

struct WindowRecord {
    HWND handle = 0;
    WindowClass windowClass = WindowClass::Frame;
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    quorvel::backend::WindowId native = 0;
    RECT bounds;  // window pixels
    // How far the display shows the window from where its bounds put it (device pixels).
    quorvel::backend::Point phase;
    // When the program last asked the display to move the window and has not yet seen it there:
    // until then bounds is the program's belief, which stands only as long as an answer takes.
    std::optional<quorvel::backend::Millis> moveAsked;
    std::string title;
    bool visible = false;
    bool stayOnTop = false;
    bool taskbar = false;
    bool takesFocus = true;
    HWND owner = 0;
    bool enabled = true;
    bool hasUpdate = false;
    RECT update;
    // What the display shows; visibility and taskbar changes reach it when the handler that made
    // them returns, so a hide and a show within one handler never flicker.
    bool displayVisible = false;
    bool displayTaskbar = false;
    bool activatePending = false;
    // Asked to come forward with the focus when the display next hears from us.
    bool bringForward = false;
    HICON icon = 0;
};

struct TimerRecord {
    HWND window = 0;
    UINT_PTR id = 0;
    UINT interval = 0;
    quorvel::backend::Millis due = 0;
};

class WindowServices final : public quorvel::backend::EventSink {
public:
    // How long a move request may go unanswered before the window's real place overrules it: the
    // display answers a request within a few milliseconds, or never (a compositor that refuses).
    static constexpr quorvel::backend::Millis kMoveAnswerTime = 100;

    explicit WindowServices(quorvel::backend::Backend& display);
    ~WindowServices() override;

    quorvel::backend::Backend& Display() { return display_; }
    WindowRecord* Find(HWND window);
    WindowRecord* FindNative(quorvel::backend::WindowId native);
    HWND Create(const CreateWindowParams& params, WNDPROC proc);
    void Destroy(HWND window);

    void Post(const MSG& message);
    void PostQuit(int exitCode);
    // Next message in Windows order (posted and input, quit, paint, timers); none when empty.
    std::optional<MSG> Next(bool remove);
    // Waits for backend events until a message is ready or the deadline passes.
    // Returns false when nothing can ever arrive.
    bool Wait(std::optional<quorvel::backend::Millis> deadline);
    std::optional<quorvel::backend::Millis> NextTimerDue() const;
    // Sends pending visibility and taskbar changes to the display.
    void Flush();

    UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse);
    bool KillTimer(HWND window, UINT_PTR id);
    void Invalidate(WindowRecord& record, const RECT* rect);

    // The windows `window` owns, directly or through one another, that the display shows;
    // oldest first, so that raising them in this order leaves the newest on top.
    std::vector<WindowRecord*> OwnedShown(HWND window);
    // The window that blocks a disabled one: the newest enabled window it owns that is shown;
    // 0 for none.
    HWND Blocker(HWND window);
    void Validate(WindowRecord& record, const RECT* rect);

    // What the services hold, so that a long run can show nothing piles up.
    std::size_t WindowCount() const { return windows_.size(); }
    std::size_t TimerCount() const { return timers_.size(); }
    std::size_t QueuedCount() const { return queue_.size(); }

    HWND Focused() const { return focused_; }
    HWND Foreground() const { return foreground_; }
    bool DisplayLost() const { return displayLost_; }
    // The notification-area services take tray input through this hook.
    std::function<void(quorvel::backend::TrayId, const quorvel::backend::TrayMouseEvent&)> trayInput;
    std::function<void(quorvel::backend::TrayId, std::uint32_t item)> trayMenuInput;

    // EventSink.
    void inputMouse(quorvel::backend::WindowId window, const quorvel::backend::MouseEvent& event) override;
    void inputKey(quorvel::backend::WindowId window, const quorvel::backend::KeyEvent& event) override;
    void inputFocus(quorvel::backend::WindowId window, bool focused) override;
    void inputExpose(quorvel::backend::WindowId window, quorvel::backend::Rect area) override;
    void inputMessage(quorvel::backend::WindowId window, std::uint32_t message, std::uintptr_t wParam,
                      std::intptr_t lParam) override;
    void inputTray(quorvel::backend::TrayId icon, const quorvel::backend::TrayMouseEvent& event) override;
    void inputTrayMenu(quorvel::backend::TrayId icon, std::uint32_t item) override;
    void inputCloseRequest(quorvel::backend::WindowId window) override;
    void inputBounds(quorvel::backend::WindowId window, quorvel::backend::Rect bounds) override;
    void inputMonitorsChanged() override;
    void inputDensityChanged() override;
    void inputDisplayLost() override;
    void inputEndSession() override;

private:
    struct LastPress {
        HWND window = 0;
        quorvel::backend::MouseButton button = quorvel::backend::MouseButton::None;
        quorvel::backend::Millis time = 0;
        quorvel::backend::Point root;
    };
    UINT MouseMessage(HWND window, const quorvel::backend::MouseEvent& event);
    // The window's place on the device for a pointer event: the program's belief while a move it
    // asked for may still be under way, else where the display says the window is.
    quorvel::backend::Rect PlaceForPointer(WindowRecord& record, const quorvel::backend::MouseEvent& event);

    quorvel::backend::Backend& display_;
    std::map<HWND, WindowRecord> windows_;
    std::map<quorvel::backend::WindowId, HWND> natives_;
    std::deque<MSG> queue_;
    std::vector<TimerRecord> timers_;
    bool quitPending_ = false;
    int exitCode_ = 0;
    bool displayLost_ = false;
    HWND focused_ = 0;
    HWND foreground_ = 0;
    LastPress lastPress_;
    // How far the screen's grid of window pixels counts the last press from the window's own grid
    // (at a fractional scale), so that the moves after it continue from the pixel it was given.
    struct PressGrid {
        HWND window = 0;
        int x = 0;
        int y = 0;
    };
    PressGrid pressGrid_;
};

// Starts the services over the backend just installed; the services of an earlier backend must
// have been ended.
void StartServices();
// Ends them, with every window, timer and queued message they hold; the backend no longer
// reports to them. Before the backend they serve is replaced.
void EndServices();
// The services started for the installed backend. Calling this before they are started, after
// they are ended or after the backend was replaced under them is a programmer error.
WindowServices& Services();

}  // namespace quorvel::user
