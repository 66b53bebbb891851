// The event loop: sleeping on the X connection and the deadline, and turning X events into the
// toolkit's input calls.
#include "platform/backend/x11/x11_backend.h"
#include "platform/backend/x11/x11_input.h"

#include <X11/Xutil.h>
#include <poll.h>
#include <algorithm>
#include <cerrno>
#include <climits>

namespace quorvel::backend::x11 {
namespace {

int pollTimeout(std::optional<Millis> until, Millis now) {
    if (!until) return -1;
    return static_cast<int>(std::clamp<Millis>(*until - now, 0, INT_MAX));
}

// How long after the map a report still tells where the window manager placed the window.
constexpr Millis kPlacementGrace = 250;

std::optional<Millis> earliest(std::optional<Millis> a, std::optional<Millis> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

}  // namespace

WaitResult X11Backend::waitEvents(std::optional<Millis> deadline) {
    Display* display = display_.get();
    // Whether the connection may hold something unread. XPending flushes and then reads, and a
    // read that finds nothing still costs a system call; after a poll that timed out there is
    // nothing to find, since nothing touched the connection while it slept. On entry there may
    // be: the caller's requests to flush, and events that came in with their replies.
    bool mayHaveInput = true;
    // Likewise for the session bus: what our own calls queued, and replies read along with them.
    bool busMayHaveInput = sni_ != nullptr;
    flushPresents();
    for (;;) {
        bool delivered = false;
        while (usable() && (mayHaveInput ? XPending(display) : XEventsQueued(display, QueuedAlready)) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            delivered = dispatch(event) || delivered;
        }
        if (!usable()) {
            if (!lostReported_) {
                lostReported_ = true;
                if (sink_) sink_->inputDisplayLost();
            }
            return WaitResult::DisplayLost;
        }
        if (busMayHaveInput && sni_) delivered = processBus() || delivered;
        const Millis beforeTimers = now();
        const std::optional<Millis> trayDue = tray_->nextDeadline();
        tray_->runTimers(beforeTimers);
        if (delivered) return WaitResult::Events;

        const Millis current = now();
        if (deadline && current >= *deadline) return WaitResult::Timeout;
        // XPending above has flushed everything but what the tray's timers may just have sent.
        if (trayDue && *trayDue <= beforeTimers) XFlush(display);

        if (sessionBusDue(current)) openSessionBus();
        const std::optional<Millis> busDue = sni_ ? sni_->deadline() : earliest(busOpenBy_, busRetryAt_);
        pollfd fds[4] = {{display_.fd(), POLLIN, 0},
                         {wakeFd_, POLLIN, 0},
                         {sessionSignals_.fd(), POLLIN, 0},
                         {sni_ ? sni_->fd() : -1, sni_ ? sni_->pollEvents() : short{0}, 0}};
        const std::optional<Millis> due = earliest(earliest(deadline, tray_->nextDeadline()), busDue);
        const int ready = poll(fds, 4, pollTimeout(due, current));
        if (ready < 0 && errno != EINTR) return WaitResult::Timeout;
        if ((fds[2].revents & POLLIN) && sessionSignals_.take() && sink_) {
            sink_->inputEndSession();
            return WaitResult::Events;
        }
        if (fds[1].revents & POLLIN) {
            drainWakeups();
            return WaitResult::Events;
        }
        // A readable connection is read by XPending above; at end of file Xlib reports the I/O
        // error and the connection counts as lost.
        mayHaveInput = ready != 0;
        busMayHaveInput = fds[3].revents != 0 || (busDue && *busDue <= now());
    }
}

bool X11Backend::dispatch(XEvent& event) {
    switch (event.type) {
    case ButtonPress:
    case ButtonRelease:
    case MotionNotify:
    case EnterNotify:
    case LeaveNotify: return dispatchMouse(event);
    default: break;
    }
    if (monitorReader_.changed(event, display_.root())) return monitorsChanged();
    if (density_->changed(event)) {
        if (sink_) sink_->inputDensityChanged();
        return true;
    }
    if (tray_->handleEvent(event, now())) return false;

    X11Window* window = findByXid(event.xany.window);
    if (!window || !sink_) return false;
    switch (event.type) {
    case VisibilityNotify: window->visibility = event.xvisibility.state; return false;
    case ReparentNotify: window->reparented = event.xreparent.parent != display_.root(); return false;
    case MapNotify: mapped(*window); return false;
    case ConfigureNotify: return configured(*window, event.xconfigure);
    case Expose: return exposed(*window, event.xexpose);
    case KeyPress:
    case KeyRelease: return keyed(*window, event.xkey);
    case FocusIn:
    case FocusOut: return focusChanged(*window, event.xfocus);
    case ClientMessage: return clientMessage(*window, event.xclient);
    default: return false;
    }
}

void X11Backend::mapped(X11Window& window) {
    // The placement comes with the map or just after it (i3: after); a move later is a move.
    if (window.placing) window.placedBy = now() + kPlacementGrace;
    readFrame(window);
    if (busOpenBy_) busOpenBy_ = now();
}

bool X11Backend::exposed(X11Window& window, const XExposeEvent& event) {
    const Rect area{event.x, event.y, event.x + event.width, event.y + event.height};
    if (window.presenter) window.presenter->forget(area);
    sink_->inputExpose(window.id, area);
    return true;
}

bool X11Backend::keyed(X11Window& window, XKeyEvent& event) {
    lastUserTime_ = event.time;
    const unsigned key = virtualKeyFromKeysym(XLookupKeysym(&event, 0));
    if (!key) return false;
    sink_->inputKey(window.id, {event.type == KeyPress, key, (event.state & ShiftMask) != 0});
    return true;
}

bool X11Backend::focusChanged(X11Window& window, const XFocusChangeEvent& event) {
    // Focus moving inside our window or following the pointer is no change for the toolkit.
    if (event.detail == NotifyInferior || event.detail == NotifyPointer || event.mode == NotifyGrab ||
        event.mode == NotifyUngrab) {
        return false;
    }
    sink_->inputFocus(window.id, event.type == FocusIn);
    return true;
}

bool X11Backend::clientMessage(X11Window& window, const XClientMessageEvent& event) {
    if (event.format == 32 && event.message_type == atoms_.WM_PROTOCOLS &&
        static_cast<Atom>(event.data.l[0]) == atoms_.WM_DELETE_WINDOW) {
        sink_->inputCloseRequest(window.id);
        return true;
    }
    if (event.format != 32 || !registered_.contains(event.message_type)) return false;
    sink_->inputMessage(window.id, kMessageBase + static_cast<std::uint32_t>(event.message_type),
                        static_cast<std::uintptr_t>(event.data.l[0]),
                        static_cast<std::intptr_t>(event.data.l[1]));
    return true;
}

// Real notifications of a window in a frame give its place in the frame; the window manager's
// synthetic ones, sent whenever it moves the frame, give the place on the screen.
bool X11Backend::configured(X11Window& window, const XConfigureEvent& event) {
    if (!window.shown || window.spec.kind == WindowKind::Hidden) return false;
    Rect bounds{event.x, event.y, event.x + event.width, event.y + event.height};
    if (!event.send_event && !window.reparented) {
        // Not yet in the frame the window manager is making for it: at the corner the request asked
        // for, where the frame will go, with the content the frame's edges further in.
        bounds = {bounds.left + window.frame.left, bounds.top + window.frame.top,
                  bounds.right + window.frame.left, bounds.bottom + window.frame.top};
    } else if (!event.send_event) {
        int x = 0, y = 0;
        Window child = None;
        if (!XTranslateCoordinates(display_.get(), window.xid, display_.root(), 0, 0, &x, &y, &child))
            return false;
        bounds = {x, y, x + event.width, y + event.height};
    }
    const std::optional<Rect> follow = window.geometry.configured(bounds, now());
    if (!follow) return false;
    if (window.placing && window.placedBy && now() > window.placedBy) window.placing = false;
    if (window.placing && window.reparented) {
        window.placing = false;
        // i3 maps a floating window a border and a title bar's height off the place it asked for,
        // then draws neither; asked once more after the map, it puts the window exactly there. A
        // window manager that decorates puts its frame where the first request said (which could
        // not know the frame yet): asked once more for the frame's place, the content lands where
        // it belongs. Only once: a window manager that keeps the window where it is has the last
        // word, and the pointer's reports say where that is.
        readFrame(window);
        if (follow->left != window.spec.bounds.left || follow->top != window.spec.bounds.top) {
            requestPlace(window, window.spec.bounds);
            return false;
        }
    }
    if (*follow == window.spec.bounds) return false;
    window.spec.bounds = *follow;
    sink_->inputBounds(window.id, *follow);
    return true;
}

bool X11Backend::dispatchMouse(XEvent& event) {
    switch (event.type) {
    case ButtonPress:
    case ButtonRelease: return buttonEvent(event.xbutton);
    case MotionNotify: return motionEvent(event);
    case EnterNotify:
    case LeaveNotify: crossingEvent(event.xcrossing); return false;
    default: return false;
    }
}

bool X11Backend::buttonEvent(const XButtonEvent& event) {
    const MouseButton button = buttonFromX(event.button);
    if (button == kNoButton) return false;  // the wheel
    const MouseAction action = event.type == ButtonPress ? MouseAction::Press : MouseAction::Release;
    if (action == MouseAction::Press) lastUserTime_ = event.time;
    return pointerEvent({event.window,
                         action,
                         button,
                         {event.x_root, event.y_root},
                         event.time,
                         event.state,
                         {event.x, event.y}});
}

bool X11Backend::motionEvent(XEvent& event) {
    const Window xid = event.xany.window;
    // Only the latest position of a burst of moves matters; a move after a press or release
    // must stay after it, so only directly following moves are merged.
    XEvent next;
    while (XEventsQueued(display_.get(), QueuedAlready) > 0) {
        XPeekEvent(display_.get(), &next);
        if (next.type != MotionNotify || next.xmotion.window != xid) break;
        XNextEvent(display_.get(), &event);
    }
    const XMotionEvent& motion = event.xmotion;
    return pointerEvent({xid,
                         MouseAction::Move,
                         kNoButton,
                         {motion.x_root, motion.y_root},
                         motion.time,
                         motion.state,
                         {motion.x, motion.y}});
}

// The pointer entering or leaving a tray icon starts or ends the wait for its tip.
void X11Backend::crossingEvent(const XCrossingEvent& event) {
    const TrayId icon = tray_->iconOf(event.window);
    if (!icon || grabWindow_) return;
    if (event.type == EnterNotify) {
        tray_->pointerEntered(icon, {event.x_root, event.y_root}, now());
    } else {
        tray_->pointerLeftOrPressed();
    }
}

bool X11Backend::pointerEvent(const PointerReport& report) {
    const Millis localTime = serverClock_.toLocal(report.time, now());
    if (!grabWindow_) {
        if (const TrayId icon = tray_->iconOf(report.xid)) {
            if (report.action == MouseAction::Move) {
                tray_->pointerMoved(report.root);
            } else {
                tray_->pointerLeftOrPressed();
            }
            if (!sink_) return false;
            sink_->inputTray(icon, {report.action, report.button, report.root, localTime});
            return true;
        }
    }
    // While a popup holds the pointer, every mouse event is the popup's, wherever it happened.
    X11Window* window = grabWindow_ ? find(grabWindow_) : findByXid(report.xid);
    if (!window || !sink_) return false;
    MouseEvent mouse;
    mouse.action = report.action;
    mouse.button = report.button;
    mouse.root = report.root;
    mouse.time = localTime;
    mouse.shift = (report.state & ShiftMask) != 0;
    mouse.control = (report.state & ControlMask) != 0;
    mouse.alt = (report.state & Mod1Mask) != 0;
    mouse.buttonsHeld = buttonsHeldAfter(report.state, report.action, report.button);
    // Reported on another window of ours while a popup holds the pointer: its position there says
    // nothing of where the popup is. Nor does a window's place after it was hidden (a release that
    // ends a press that hid it): the window manager has let it go, and it is mapped afresh.
    if (report.xid == window->xid && window->shown) {
        const Point origin{report.root.x - report.relative.x, report.root.y - report.relative.y};
        mouse.origin = origin;
        pointerSaw(*window, origin, localTime);
    }
    if (report.action == MouseAction::Press && report.button == MouseButton::Left) window->pressedAt = now();
    pointerWindow_ = window->id;
    pointerRoot_ = report.root;
    pointerButtons_ = mouse.buttonsHeld;
    endHandedOverDrag(*window, report, localTime);
    sink_->inputMouse(window->id, mouse);
    return true;
}

}  // namespace quorvel::backend::x11
