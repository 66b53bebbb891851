// The X11 backend's state, shared by the files that implement it by concern:
// x11_window.cpp (windows), x11_events.cpp (the loop), x11_messages.cpp (between processes),
// X11Backend.cpp (set-up, desktop queries), x11_notification_area.cpp (tray icons: where each one
// is shown).
#pragma once

#include "platform/backend/x11/x11_xlib.h"

#include <map>
#include <memory>
#include <set>

#include "platform/backend/Backend.h"
#include "platform/backend/x11/sni_connection.h"
#include "platform/backend/x11/x11_atoms.h"
#include "platform/backend/x11/x11_density.h"
#include "platform/backend/x11/x11_display.h"
#include "platform/backend/x11/x11_geometry.h"
#include "platform/backend/x11/x11_monitors.h"
#include "platform/backend/x11/x11_present.h"
#include "platform/backend/x11/x11_server_clock.h"
#include "platform/backend/x11/x11_session_signals.h"
#include "platform/backend/x11/x11_tray.h"

namespace quorvel::backend::x11 {

struct X11Window {
    WindowId id = 0;
    Window xid = None;
    WindowSpec spec;  // kind, title and flags as last set; bounds as last set or reported
    bool shown = false;
    // Inside a window manager's frame: real ConfigureNotify events are relative to it.
    bool reparented = false;
    // Asked to map, and the window manager has not yet said where it put the window; it has
    // until placedBy (0: not mapped yet).
    bool placing = false;
    Millis placedBy = 0;
    GeometryTracker geometry;
    // The window manager's decoration around the window, as it last said (it may take it away
    // when the window is withdrawn; the next map must still account for it).
    FrameExtents frame;
    // The window manager moves the window for the drag in progress (the program's own moves were
    // refused); the program hears of the button's release when the pointer next reports.
    bool handedOver = false;
    Millis pressedAt = 0;  // the last press of the left button on the window
    // The server's word on how much of the window is covered; -1 until it has spoken since the map.
    int visibility = -1;
    std::unique_ptr<Presenter> presenter;
};

class X11Backend final : public Backend {
public:
    explicit X11Backend(const char* displayName);
    ~X11Backend() override;

    void setEventSink(EventSink* sink) override { sink_ = sink; }
    std::string name() const override { return "x11"; }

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

    // Registered message numbers sit above the toolkit's own message numbers.
    static constexpr std::uint32_t kMessageBase = 0xC000;

private:
    X11Window* find(WindowId window);
    const X11Window* find(WindowId window) const;
    ::Cursor cursorFor(Cursor shape);
    X11Window* findByXid(Window xid);
    bool usable() const { return !display_.lost(); }
    Window createXWindow(const WindowSpec& spec);
    // Asks for the window's content to be at `bounds`, accounting for the window manager's frame.
    void requestPlace(X11Window& window, Rect bounds);
    void readFrame(X11Window& window);
    // The server's word on where the window is, from a pointer event on it: it overrules what the
    // backend took the place to be unless a request of the program's may still be under way.
    void pointerSaw(X11Window& window, Point origin, Millis when);

    // x11_events.cpp: one event to the sink (or to the tray); true if the sink got something.
    bool dispatch(XEvent& event);
    // Hands the repaints presented since the last wait to Xlib, which sends them with its flush.
    void flushPresents();
    void drainWakeups();
    // dispatch's cases, each true if the sink got something.
    void mapped(X11Window& window);
    bool configured(X11Window& window, const XConfigureEvent& event);
    bool exposed(X11Window& window, const XExposeEvent& event);
    bool keyed(X11Window& window, XKeyEvent& event);
    bool focusChanged(X11Window& window, const XFocusChangeEvent& event);
    bool clientMessage(X11Window& window, const XClientMessageEvent& event);
    // Mouse events, to a tray icon or a window; a grab takes them all.
    struct PointerReport {
        Window xid = None;
        MouseAction action = MouseAction::Move;
        MouseButton button = kNoButton;
        Point root;
        Time time = CurrentTime;
        unsigned state = 0;  // the X modifier and button state before the event
        Point relative;      // on the window xid
    };
    bool dispatchMouse(XEvent& event);
    bool buttonEvent(const XButtonEvent& event);
    bool motionEvent(XEvent& event);
    void crossingEvent(const XCrossingEvent& event);
    bool pointerEvent(const PointerReport& report);
    // x11_drag.cpp: a drag the window manager must carry out, as it refuses the program's moves;
    // true when it has it.
    bool handOverDrag(X11Window& window);
    // Tells the program of the release it missed while the window manager moved the window, once
    // `report` shows the button up.
    void endHandedOverDrag(X11Window& window, const PointerReport& report, Millis localTime);

    // The monitors changed: the stand-alone tray window and the program hear of it.
    bool monitorsChanged();

    // x11_notification_area.cpp: a StatusNotifierItem while a watcher runs on the session bus,
    // else an XEmbed icon (docked, or in its stand-alone window).
    void placeTrayIcons();
    bool processBus();
    // Whether the session bus is to be opened now: it waits until a window has mapped, or none is
    // shown, or busOpenBy_ has passed; once lost, until busRetryAt_.
    bool sessionBusDue(Millis current) const;
    void openSessionBus();
    // Tray icons wait for the first connection to say whether a watcher runs.
    bool trayWaitsForBus() const;
    void scheduleBusRetry();

    // x11_messages.cpp
    void collectTopLevels(Window window, int depth, std::set<Window>& targets);

    // First, before the connection and its round trips: a TERM during the start then waits for
    // the loop, which ends the program as usual, instead of killing the process half started.
    SessionSignals sessionSignals_;
    DisplayConnection display_;
    Atoms atoms_;
    EventSink* sink_ = nullptr;
    std::map<WindowId, std::unique_ptr<X11Window>> windows_;
    WindowId nextWindowId_ = 1;
    WindowId grabWindow_ = 0;
    WindowId keyboardGrabWindow_ = 0;
    MonitorReader monitorReader_;
    std::unique_ptr<DensityWatch> density_;
    std::unique_ptr<TrayManager> tray_;
    std::unique_ptr<SniConnection> sni_;  // none without a session bus
    // Until the session bus has been opened, if one may run; tray icons wait for it meanwhile.
    std::optional<Millis> busOpenBy_;
    // A bus that went away (a restarted daemon) is looked for again, less often the longer it
    // stays away.
    std::optional<Millis> busRetryAt_;
    Millis busRetryDelay_ = 0;
    bool busAnswered_ = false;  // the first connection has settled, or there is none
    // Where the panel says its last click on a tray icon was, which the pointer's position stands
    // for until the pointer moves (a menu opens where the panel asks).
    struct HostClick {
        Point at;
        Point pointer;  // the real pointer then
        Millis until = 0;
    };
    std::optional<HostClick> hostClick_;
    Point queryPointer();
    std::map<TrayId, TrayIconSpec> trayIcons_;
    TrayId nextTrayId_ = 1;
    ServerClock serverClock_;
    std::set<Atom> registered_;
    ::Cursor arrowCursor_ = None;
    ::Cursor crossCursor_ = None;
    bool lostReported_ = false;
    Time lastUserTime_ = CurrentTime;  // of the last press or key, for focus requests
    // The window manager has left a move of ours unanswered while the user dragged: it will move
    // windows for the user only, so every later drag goes to it at once.
    bool movesRefused_ = false;
    // The last pointer report on one of our windows: where, on which, the buttons held after it.
    WindowId pointerWindow_ = 0;
    Point pointerRoot_;
    unsigned pointerButtons_ = 0;
    int wakeFd_ = -1;
};

}  // namespace quorvel::backend::x11
