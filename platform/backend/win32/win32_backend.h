// The Win32 backend's state, shared by the files that implement it by concern:
// win32_window.cpp (windows and presentation), win32_proc.cpp (the window procedure: input and
// window-manager news), win32_loop.cpp (the wait), win32_tray.cpp (notification-area icons),
// win32_messages.cpp (between processes), Win32Backend.cpp (set-up, desktop queries).
// Only the files of this folder see <windows.h>; the rest of the program knows Backend.h.
#pragma once

#include "platform/backend/win32/win32_windows.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>

#include "platform/backend/Backend.h"
#include "platform/backend/ShownFrame.h"

namespace quorvel::backend::win32 {

inline constexpr const wchar_t* kWindowClass = L"QuorvelWindow";
// The callback message of our tray icons, to the tray owner window.
inline constexpr UINT kTrayCallback = WM_APP + 1;
// The timer of the tray icons' window that adds again the icons the shell has not taken yet.
inline constexpr UINT_PTR kTrayRetryTimer = 1;
inline constexpr UINT kTrayRetryMillis = 2000;

struct Win32Window {
    WindowId id = 0;
    HWND hwnd = nullptr;
    WindowSpec spec;  // kind, title and flags as last set; bounds as last set or reported
    Cursor cursor = Cursor::Arrow;
    // What the screen holds of the window, redrawn from here on WM_PAINT: 0x00RRGGBB, the byte
    // order of a 32-bit DIB.
    ShownFrame shown;
    HICON bigIcon = nullptr;
    HICON smallIcon = nullptr;
};

struct Win32TrayIcon {
    TrayId id = 0;
    TrayIconSpec spec;
    HICON icon = nullptr;
    bool inShell = false;  // the shell took the last add
};

class Win32Backend final : public Backend {
public:
    Win32Backend();
    ~Win32Backend() override;
    Win32Backend(const Win32Backend&) = delete;
    Win32Backend& operator=(const Win32Backend&) = delete;

    void setEventSink(EventSink* sink) override { sink_ = sink; }
    std::string name() const override { return "win32"; }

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

    // The window procedure of every window of ours.
    LRESULT windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    using Event = std::function<void(EventSink&)>;

    Win32Window* find(WindowId window);
    const Win32Window* find(WindowId window) const;
    Win32Window* findHandle(HWND hwnd);
    HWND createNative(WindowKind kind, const WindowSpec& spec);
    // Input and news are queued from the window procedure (which Windows also calls from inside
    // SetWindowPos, ShowWindow and the like) and reach the sink from waitEvents only.
    void queue(Event event) { pending_.push_back(std::move(event)); }
    bool deliverPending();
    Millis messageTime();

    // The window procedure's concerns (win32_proc.cpp), each returning the message's result.
    LRESULT onMouse(Win32Window& window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT onKey(Win32Window& window, UINT message, WPARAM wParam);
    LRESULT onFocus(Win32Window& window, bool focused);
    LRESULT onMouseActivate(const Win32Window& window);
    LRESULT onPaint(Win32Window& window);
    LRESULT onPositionChanged(Win32Window& window);
    LRESULT onClose(Win32Window& window);
    LRESULT onEndSession(WPARAM ending);
    void onLostActivation();
    // The program is to end as by its own close button (taskkill, an installer): once.
    void requestEnd();
    LRESULT onDisplayChange();
    LRESULT onRegisteredMessage(Win32Window& window, UINT message, WPARAM wParam, LPARAM lParam);
    bool onSetCursor(Win32Window& window, LPARAM lParam);
    // True when the tray icons' owner window has handled the message.
    bool onTrayOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void onTrayCallback(WPARAM wParam, LPARAM lParam);

    // Tray icons (win32_tray.cpp).
    bool sendTrayIcon(DWORD command, const Win32TrayIcon& icon);
    void addToShell(Win32TrayIcon& icon);
    void retryTrayIcons();
    void readdTrayIcons();

    EventSink* sink_ = nullptr;
    std::map<WindowId, Win32Window> windows_;
    std::map<TrayId, Win32TrayIcon> trayIcons_;
    std::deque<Event> pending_;
    std::set<UINT> registered_;
    WindowId nextWindow_ = 1;
    TrayId nextTray_ = 1;
    HWND trayOwner_ = nullptr;  // hidden: receives the tray icons' callback messages
    UINT taskbarCreated_ = 0;   // broadcast by the shell when the taskbar (re)starts
    WindowId pointerGrab_ = 0;
    WindowId keyboardGrab_ = 0;
    bool grabLost_ = false;            // the toolkit has heard that the grab's menu lost out
    bool swallowTrayRelease_ = false;  // a tray press closed a menu; its release is not a click
    bool endRequested_ = false;
    bool pumping_ = false;  // inside waitEvents' own message loop: the toolkit may be called
    bool isOurs(HWND hwnd) { return hwnd == trayOwner_ || findHandle(hwnd) != nullptr; }
    HANDLE wakeEvent_ = nullptr;
};

}  // namespace quorvel::backend::win32
