// A window system emulated in memory, for tests and snapshots. It keeps what a real desktop
// keeps (positions, stacking bands, visibility, keyboard focus, pointer grabs, tray icons),
// runs on a virtual clock, takes scripted input and keeps a readable copy of every window's
// presented pixels. Events reach the toolkit only through the EventSink, from waitEvents.
#pragma once

#include "platform/backend/Backend.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace quorvel::backend::headless {

// What the emulated desktop knows about one top-level window.
struct HeadlessWindow {
    WindowId id = 0;
    WindowKind kind = WindowKind::Normal;
    std::string title;
    Rect bounds;
    bool visible = false;
    bool stayOnTop = false;
    bool taskbar = false;
    bool takesFocus = false;
    WindowId owner = 0;  // as created; the emulated desktop stacks it like any other window
    Cursor cursor = Cursor::Arrow;
    Image icon;  // as the taskbar would show it; empty for none
    // The presented pixels (0x00RRGGBB), bounds.width() x bounds.height(); black until presented.
    std::vector<std::uint32_t> framebuffer;
    int presentCount = 0;
    std::int64_t presentedPixels = 0;
    Rect lastPresented;             // the dirty rect of the last present, clipped to the window
    std::uint64_t stackSerial = 0;  // higher is nearer the top of its band
};

// How the emulated window manager answers the program's own move requests. The default obeys at
// once, as the window managers that leave an undecorated window alone do.
struct MoveAnswers {
    bool obey = true;   // false: the window stays where it is (a compositor refusing the move)
    Millis delay = 0;   // the window gets there this much later
    Point offset;       // from where it was asked to go (a decorating window manager's frame)
    bool told = false;  // the window manager says where it put the window
};

enum class TrayRequest { Add, Modify, Remove };

struct TrayLogEntry {
    TrayRequest request = TrayRequest::Add;
    TrayId icon = 0;
    TrayIconSpec spec;  // empty for Remove
};

struct HeadlessTrayIcon {
    TrayId id = 0;
    TrayIconSpec spec;
    bool docked = false;  // in the desktop's tray; false: in the backend's stand-alone window
    Point position;       // centre of the icon on the screen, where tray clicks happen
};

struct BroadcastRecord {
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    bool operator==(const BroadcastRecord&) const = default;
};

namespace detail {
struct PointerInput {
    MouseEvent event;
};
struct KeyInput {
    KeyEvent event;
};
struct FocusChange {
    WindowId window = 0;
    bool focused = false;
};
struct Exposure {
    WindowId window = 0;
    Rect area;
};
struct MessageInput {
    WindowId window = 0;  // 0: every window of ours, as a broadcast from another process
    std::uint32_t message = 0;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
};
struct TrayInput {
    TrayId icon = 0;
    TrayMouseEvent event;
};
struct TrayMenuChoice {
    TrayId icon = 0;
    std::uint32_t item = 0;
};
struct CloseRequest {
    WindowId window = 0;
};
struct WindowManagerMove {
    WindowId window = 0;
    Rect bounds;
    bool told = true;  // the program hears of it
};
struct SessionEnd {};
struct MonitorsChange {
    std::vector<Monitor> monitors;
};
struct DensityChange {
    int dpi = 0;
};
using Input =
    std::variant<PointerInput, KeyInput, FocusChange, Exposure, MessageInput, TrayInput, TrayMenuChoice,
                 CloseRequest, WindowManagerMove, SessionEnd, MonitorsChange, DensityChange>;
struct Pending {
    Millis time = 0;
    Input input;
};
}  // namespace detail

class HeadlessBackend final : public Backend {
public:
    static constexpr Millis kStartTime = 1'000'000;
    static constexpr Size kDefaultScreen{1024, 768};
    static constexpr int kDefaultDoubleClickTime = 500;
    // The gap between the two clicks of doubleClick().
    static constexpr Millis kDoubleClickGap = 100;
    // The bottom-right corner of the screen holds one tray slot of this size per icon.
    static constexpr int kTraySlot = 24;

    HeadlessBackend() = default;

    void setEventSink(EventSink* sink) override;
    std::string name() const override;

    WindowId createWindow(const WindowSpec& spec) override;
    void destroyWindow(WindowId window) override;
    void setTitle(WindowId window, std::string_view title) override;
    void setBounds(WindowId window, Rect bounds) override;
    void setStayOnTop(WindowId window, bool stayOnTop) override;
    void setTaskbar(WindowId window, bool taskbar) override;
    void setIcon(WindowId window, const Image& icon) override;
    void show(WindowId window, bool activate) override;
    void hide(WindowId window) override;
    void raise(WindowId window) override;
    void activate(WindowId window) override;
    void setCursor(WindowId window, Cursor cursor) override;
    void present(WindowId window, Size frame, Rect area, const PixelView& pixels) override;
    PixelView presented(WindowId window) const override;
    bool grabPointer(WindowId window) override;
    void releasePointer() override;
    bool grabKeyboard(WindowId window) override;
    void releaseKeyboard() override;

    Point pointerPosition() override;
    Size screenSize() override;
    std::vector<Monitor> monitors() override;
    int doubleClickTime() override;
    int dotsPerInch() override;

    std::uint32_t registerMessage(std::string_view name) override;
    void broadcastMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) override;

    TrayId addTrayIcon(const TrayIconSpec& spec) override;
    void modifyTrayIcon(TrayId icon, const TrayIconSpec& spec) override;
    void removeTrayIcon(TrayId icon) override;

    Millis now() override;
    WaitResult waitEvents(std::optional<Millis> deadline) override;
    void wake() override;

    // The desktop, as a test sets it up: one monitor as large as the screen, or several (the
    // primary one first) with the work areas their panels leave, the screen the box around them.
    void setScreenSize(Size size);
    void setMonitors(std::vector<Monitor> monitors);
    void setDoubleClickTime(int milliseconds);
    // What the emulated desktop reports as its text density (0: nothing).
    void setDotsPerInch(int dpi);
    // Without a tray host new icons go to a stand-alone window; when a host appears, every icon
    // moves into it, and back out when it goes.
    void setTrayHost(bool running);
    // The display connection breaks: the next waitEvents reports it.
    void loseDisplay();

    // Scripted input. Each event is stamped with the virtual clock, never earlier than the
    // events scripted before it, and is delivered by the waitEvents that reaches its time.
    void advance(Millis milliseconds);
    void mouseMove(int x, int y);
    void mousePress(MouseButton button);
    void mouseRelease(MouseButton button);
    // Moves there (if not there already), presses and releases.
    void click(int x, int y, MouseButton button = MouseButton::Left);
    // Two left clicks kDoubleClickGap apart.
    void doubleClick(int x, int y);
    // To the focused window; shift, control and alt (VK 16, 17, 18) also set the modifier state.
    void keyDown(unsigned virtualKey);
    void keyUp(unsigned virtualKey);
    void trayPress(TrayId icon, MouseButton button = MouseButton::Left);
    void trayRelease(TrayId icon, MouseButton button = MouseButton::Left);
    void trayClick(TrayId icon, MouseButton button = MouseButton::Left);
    void trayDoubleClick(TrayId icon);
    // The user chooses a row of the icon's menu as a host that draws the menu itself shows it;
    // a row the icon's menu does not hold (or holds disabled or hidden) cannot be chosen.
    void trayMenuChoose(TrayId icon, std::uint32_t item);
    // A message posted by another process to one window of ours.
    void injectMessage(WindowId window, std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    // The window manager's close button or shortcut on a window.
    void requestClose(WindowId window);
    // The window manager moves or sizes a window on its own (the user's Alt+drag, a tiling
    // layout, a keyboard move): the window goes there, and the program is told.
    void moveByWindowManager(WindowId window, Rect bounds);
    // From now on the program's move requests are answered so.
    void setMoveAnswers(const MoveAnswers& answers) { moveAnswers_ = answers; }
    // Another client holds the keyboard: grabs are refused while set.
    void setKeyboardTaken(bool taken) { keyboardTaken_ = taken; }
    // A broadcast by another process: it reaches every window of ours, hidden ones included.
    void injectBroadcast(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam);
    // The session asks the program to end (what a TERM, INT or HUP signal is on the desktop).
    void endSession();
    // The monitors change while the program runs (a screen resized, a monitor unplugged): the
    // desktop has the new ones from then on, and the program is told.
    void changeMonitors(std::vector<Monitor> monitors);
    // The desktop's density becomes `dpi` while running, as a settings daemon announces it.
    void changeDotsPerInch(int dpi);

    // Read access for tests.
    std::vector<WindowId> windowIds() const;
    bool hasWindow(WindowId window) const;
    const HeadlessWindow& window(WindowId window) const;  // throws std::out_of_range
    WindowId focusedWindow() const { return focused_; }
    // Visible windows, bottom to top.
    std::vector<WindowId> stackingOrder() const;
    // The topmost visible window at a screen point, 0 for none.
    WindowId windowAt(Point point) const;
    std::uint32_t pixel(WindowId window, int x, int y) const;  // throws std::out_of_range
    int presentCount(WindowId window) const;
    std::int64_t presentedPixels(WindowId window) const;
    WindowId grabbedWindow() const { return grab_; }
    WindowId keyboardGrabWindow() const { return keyboardGrab_; }
    unsigned buttonsHeld() const { return buttons_; }
    const std::vector<WindowId>& foregroundRequests() const { return foregroundRequests_; }
    const std::vector<TrayLogEntry>& trayLog() const { return trayLog_; }
    std::vector<HeadlessTrayIcon> trayIcons() const;
    bool trayHostRunning() const { return trayHost_; }
    const std::vector<BroadcastRecord>& broadcasts() const { return broadcasts_; }
    std::size_t pendingEvents() const { return pending_.size(); }

    // The window's presented pixels as a PNG file.
    bool snapshot(WindowId window, const std::string& path, std::string* error = nullptr) const;
    // The screen as the user would see it: the desktop colour, then the visible windows in
    // stacking order. 0x00RRGGBB, row by row.
    std::vector<std::uint32_t> composeScreen() const;
    bool screenshot(const std::string& path, std::string* error = nullptr) const;
    static constexpr std::uint32_t kDesktopColor = 0x000000;

private:
    using Input = detail::Input;

    HeadlessWindow* find(WindowId window);
    const HeadlessWindow* find(WindowId window) const;
    static int band(const HeadlessWindow& window);
    void toTopOfBand(HeadlessWindow& window);
    bool canFocus(const HeadlessWindow& window) const;
    void place(HeadlessWindow& window, Rect bounds);
    void setFocus(WindowId window);

    void queue(Input input, Millis time);
    void script(Input input);
    void scriptPointer(MouseAction action, MouseButton button);
    void scriptTray(TrayId icon, MouseAction action, MouseButton button);
    void deliverDue();
    void dispatch(const Input& input);
    void dispatchPointer(const MouseEvent& event);
    void dispatchMessage(const detail::MessageInput& message);
    void dispatchTrayMenu(const detail::TrayMenuChoice& choice);

    EventSink* sink_ = nullptr;
    Millis now_ = kStartTime;
    Millis scriptTime_ = kStartTime;
    std::deque<detail::Pending> pending_;  // by time; equal times in order of queueing
    std::atomic<bool> woken_{false};
    bool displayLost_ = false;
    bool displayLossReported_ = false;

    std::map<WindowId, HeadlessWindow> windows_;
    WindowId nextWindow_ = 1;
    std::uint64_t nextSerial_ = 1;
    WindowId focused_ = 0;
    std::vector<WindowId> foregroundRequests_;

    MoveAnswers moveAnswers_;
    Size screen_ = kDefaultScreen;
    std::vector<Monitor> monitors_;  // empty: one monitor, the screen
    int doubleClickTime_ = kDefaultDoubleClickTime;
    int dotsPerInch_ = 0;
    Point pointer_;
    unsigned buttons_ = 0;
    bool shift_ = false;
    bool control_ = false;
    bool alt_ = false;
    WindowId grab_ = 0;
    WindowId keyboardGrab_ = 0;
    bool keyboardTaken_ = false;
    // The implicit grab of a button hold: from the first press to the last release every pointer
    // event goes to the window that got the press (0: the press was outside our windows).
    bool holding_ = false;
    WindowId holdOwner_ = 0;

    std::map<TrayId, HeadlessTrayIcon> trayIcons_;
    TrayId nextTray_ = 1;
    bool trayHost_ = true;
    std::vector<TrayLogEntry> trayLog_;
    std::vector<BroadcastRecord> broadcasts_;
};

}  // namespace quorvel::backend::headless
