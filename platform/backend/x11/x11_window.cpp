// Top-level windows: creation, the hints window managers read, showing, moving, stacking, focus.
#include "platform/backend/x11/x11_backend.h"
#include "platform/backend/x11/x11_input.h"
#include "platform/backend/x11/x11_props.h"
#include "platform/backend/x11/x11_window_hints.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <malloc.h>
#include <algorithm>
#include <thread>

namespace quorvel::backend::x11 {
namespace {

constexpr long kWindowEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                  KeyPressMask | KeyReleaseMask | FocusChangeMask | StructureNotifyMask |
                                  VisibilityChangeMask;
// A pager's request: both window managers we know raise and focus on it without applying their
// focus-stealing rules, which would otherwise refuse a request from a background program.
constexpr long kActiveWindowSourcePager = 2;

unsigned dimension(int value) { return static_cast<unsigned>(std::max(value, 1)); }

// Another client (the window manager finishing a click or a key binding) may hold the pointer or
// the keyboard for a moment.
template <typename Grab>
bool grabPatiently(Grab grab) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int result = grab();
        if (result == GrabSuccess) return true;
        if (result != AlreadyGrabbed && result != GrabFrozen) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

ManagedHints managedHints(const WindowSpec& spec, bool activate) {
    return {spec.bounds, spec.stayOnTop, spec.taskbar, spec.takesFocus, activate};
}

}  // namespace

// The X window for each kind of ours, with the attributes and hints it needs before any map.
Window X11Backend::createXWindow(const WindowSpec& spec) {
    Display* display = display_.get();
    XSetWindowAttributes attributes{};
    const Rect& b = spec.bounds;
    Window xid = None;
    switch (spec.kind) {
    case WindowKind::Hidden:
        // Never mapped; it exists to receive client messages and to carry our process id.
        attributes.override_redirect = True;
        xid = XCreateWindow(display, display_.root(), b.left, b.top, 1, 1, 0, 0, InputOnly, CopyFromParent,
                            CWOverrideRedirect, &attributes);
        break;
    case WindowKind::Popup:
        attributes.override_redirect = True;
        attributes.save_under = True;
        attributes.event_mask = kWindowEventMask;
        attributes.bit_gravity = NorthWestGravity;
        xid = XCreateWindow(display, display_.root(), b.left, b.top, dimension(b.width()),
                            dimension(b.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWOverrideRedirect | CWSaveUnder | CWEventMask | CWBitGravity, &attributes);
        setAtoms(display, xid, atoms_._NET_WM_WINDOW_TYPE, {atoms_._NET_WM_WINDOW_TYPE_POPUP_MENU});
        break;
    case WindowKind::Normal:
        attributes.event_mask = kWindowEventMask;
        attributes.bit_gravity = NorthWestGravity;
        xid = XCreateWindow(display, display_.root(), b.left, b.top, dimension(b.width()),
                            dimension(b.height()), 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWEventMask | CWBitGravity, &attributes);
        setPreMapHints(display, atoms_, xid, managedHints(spec, false));
        // A window of ours that belongs to another: window managers keep it with that one, and
        // taskbars and pagers leave it out.
        if (const X11Window* owner = find(spec.owner); owner && owner->spec.kind == WindowKind::Normal)
            XSetTransientForHint(display, xid, owner->xid);
        break;
    }
    return xid;
}

WindowId X11Backend::createWindow(const WindowSpec& spec) {
    if (!usable()) return 0;
    Display* display = display_.get();
    const Window xid = createXWindow(spec);
    if (xid == None) throw std::runtime_error("X11: failed to create window");
    setIdentity(display, atoms_, xid, spec.title);

    auto window = std::make_unique<X11Window>();
    window->id = nextWindowId_++;
    window->xid = xid;
    window->spec = spec;
    if (spec.kind != WindowKind::Hidden) {
        window->presenter =
            std::make_unique<Presenter>(display, xid, DefaultVisual(display, display_.screen()),
                                        DefaultDepth(display, display_.screen()));
    }
    const WindowId id = window->id;
    windows_.emplace(id, std::move(window));
    // A hidden window receives broadcasts: once this returns, the server must know it, so that a
    // process that sees a sign of ours made after it (a lock taken) can reach it.
    if (spec.kind == WindowKind::Hidden) {
        XSync(display, False);
    } else {
        XFlush(display);
    }
    return id;
}

void X11Backend::destroyWindow(WindowId id) {
    const auto it = windows_.find(id);
    if (it == windows_.end()) return;
    if (grabWindow_ == id) releasePointer();
    if (keyboardGrabWindow_ == id) releaseKeyboard();
    if (usable()) {
        it->second->presenter.reset();
        XDestroyWindow(display_.get(), it->second->xid);
        XFlush(display_.get());
    }
    windows_.erase(it);
}

void X11Backend::setTitle(WindowId id, std::string_view title) {
    X11Window* window = find(id);
    if (!window || !usable()) return;
    window->spec.title = title;
    setIdentity(display_.get(), atoms_, window->xid, title);
    XFlush(display_.get());
}

void X11Backend::setBounds(WindowId id, Rect bounds) {
    X11Window* window = find(id);
    if (!window || !usable() || window->spec.bounds == bounds) return;
    const bool resized =
        window->spec.bounds.width() != bounds.width() || window->spec.bounds.height() != bounds.height();
    window->spec.bounds = bounds;
    if (window->spec.kind == WindowKind::Hidden) return;
    // The size is fixed for the window manager: it must know the new one before the request.
    if (resized && window->spec.kind == WindowKind::Normal) setSizeHints(display_.get(), window->xid, bounds);
    if (handOverDrag(*window)) {
        XFlush(display_.get());
        return;
    }
    requestPlace(*window, bounds);
    XFlush(display_.get());
}

// With north-west gravity the window manager puts the corner of its frame where asked; a decorated
// window asked for its content's place would land the frame's width and title bar's height off it,
// once more at every restore.
void X11Backend::requestPlace(X11Window& window, Rect bounds) {
    const Point corner = window.spec.kind == WindowKind::Normal
                             ? requestCorner(Point{bounds.left, bounds.top}, window.frame)
                             : Point{bounds.left, bounds.top};
    XMoveResizeWindow(display_.get(), window.xid, corner.x, corner.y, dimension(bounds.width()),
                      dimension(bounds.height()));
    window.geometry.requested(bounds, now());
}

void X11Backend::readFrame(X11Window& window) {
    const auto values = readLongs(display_.get(), window.xid, atoms_._NET_FRAME_EXTENTS, XA_CARDINAL);
    // A managed window without the property has no frame the window manager owns up to.
    if (!values) {
        window.frame = {};
        return;
    }
    if (const std::optional<FrameExtents> frame = frameExtentsFrom(*values)) window.frame = *frame;
}

void X11Backend::pointerSaw(X11Window& window, Point origin, Millis when) {
    const Rect& b = window.spec.bounds;
    if (origin == Point{b.left, b.top} || window.geometry.awaiting(when, GeometryTracker::kBeliefTime))
        return;
    const Rect real{origin.x, origin.y, origin.x + b.width(), origin.y + b.height()};
    window.spec.bounds = real;
    window.geometry.seen(real);
}

void X11Backend::setStayOnTop(WindowId id, bool stayOnTop) {
    X11Window* window = find(id);
    if (!window || !usable() || window->spec.stayOnTop == stayOnTop) return;
    window->spec.stayOnTop = stayOnTop;
    if (window->spec.kind != WindowKind::Normal) return;
    if (window->shown) {
        requestWmState(display_.get(), atoms_, display_.root(), window->xid, stayOnTop,
                       atoms_._NET_WM_STATE_ABOVE, None);
    } else {
        setPreMapHints(display_.get(), atoms_, window->xid, managedHints(window->spec, false));
    }
    XFlush(display_.get());
}

void X11Backend::setTaskbar(WindowId id, bool taskbar) {
    X11Window* window = find(id);
    if (!window || !usable() || window->spec.taskbar == taskbar) return;
    window->spec.taskbar = taskbar;
    if (window->spec.kind != WindowKind::Normal) return;
    if (window->shown) {
        requestWmState(display_.get(), atoms_, display_.root(), window->xid, !taskbar,
                       atoms_._NET_WM_STATE_SKIP_TASKBAR, atoms_._NET_WM_STATE_SKIP_PAGER);
    } else {
        setPreMapHints(display_.get(), atoms_, window->xid, managedHints(window->spec, false));
    }
    XFlush(display_.get());
}

void X11Backend::show(WindowId id, bool activateIt) {
    X11Window* window = find(id);
    if (!window || !usable() || window->spec.kind == WindowKind::Hidden) return;
    Display* display = display_.get();
    const Rect& b = window->spec.bounds;
    if (!window->shown) {
        if (window->spec.kind == WindowKind::Popup) {
            requestPlace(*window, b);
            XMapRaised(display, window->xid);
        } else {
            setPreMapHints(display, atoms_, window->xid, managedHints(window->spec, activateIt));
            requestPlace(*window, b);
            XMapWindow(display, window->xid);
            window->placing = true;
            window->placedBy = 0;
        }
        window->shown = true;
        window->visibility = -1;
    }
    XFlush(display);
    if (activateIt && window->spec.kind == WindowKind::Normal) activate(id);
}

void X11Backend::hide(WindowId id) {
    X11Window* window = find(id);
    if (!window || !usable() || !window->shown) return;
    if (window->spec.kind == WindowKind::Normal) {
        XWithdrawWindow(display_.get(), window->xid, display_.screen());
    } else {
        XUnmapWindow(display_.get(), window->xid);
    }
    window->shown = false;
    window->placing = false;
    window->handedOver = false;
    window->visibility = -1;
    // A dialog closed keeps no window-sized copy for the rest of the run. Freed, the copy may stay
    // with the allocator (a block of this size is put on the heap once one like it was freed):
    // the allocator hands its free pages back.
    if (window->presenter) {
        window->presenter->release();
        malloc_trim(0);
    }
    XFlush(display_.get());
}

// A stacking request only: the window manager raises the window within its layer and, unlike a
// _NET_ACTIVE_WINDOW request, leaves the focus where it is.
void X11Backend::raise(WindowId id) {
    X11Window* window = find(id);
    if (!window || !usable() || !window->shown) return;
    // Nothing covers it: a raise would change nothing on screen, so it costs no request at all.
    if (window->visibility == VisibilityUnobscured) return;
    XRaiseWindow(display_.get(), window->xid);
    // It may now cover our other windows, and the server tells them only later: a raise of one of
    // them that comes before (a dialog's box raised after the dialog) must not be taken for needless.
    for (auto& [otherId, other] : windows_)
        if (otherId != id) other->visibility = -1;
    XFlush(display_.get());
}

void X11Backend::activate(WindowId id) {
    X11Window* window = find(id);
    if (!window || !usable() || !window->shown || window->spec.kind != WindowKind::Normal) return;
    Display* display = display_.get();
    // A foreground request is for a window that wants the keys now, whatever its creation said;
    // the next map puts its own input hint back.
    XWMHints hints{};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints(display, window->xid, &hints);
    if (ewmhWindowManagerRuns(display, atoms_, display_.root())) {
        sendClientMessage(display, display_.root(), window->xid, atoms_._NET_ACTIVE_WINDOW,
                          {kActiveWindowSourcePager, static_cast<long>(lastUserTime_), 0, 0, 0},
                          SubstructureRedirectMask | SubstructureNotifyMask);
    } else {
        XRaiseWindow(display, window->xid);
        if (window->spec.takesFocus) {
            // The window may not be viewable yet; then there is nothing to focus.
            ErrorTrap trap(display);
            XSetInputFocus(display, window->xid, RevertToParent, CurrentTime);
        }
    }
    XFlush(display);
}

void X11Backend::setIcon(WindowId id, const Image& icon) {
    X11Window* window = find(id);
    if (!window || !usable() || window->spec.kind == WindowKind::Hidden) return;
    setWindowIcon(display_.get(), atoms_, window->xid, icon);
    XFlush(display_.get());
}

void X11Backend::setCursor(WindowId id, Cursor cursor) {
    X11Window* window = find(id);
    if (!window || !usable() || window->spec.kind == WindowKind::Hidden) return;
    XDefineCursor(display_.get(), window->xid, cursorFor(cursor));
    XFlush(display_.get());
}

void X11Backend::present(WindowId id, Size frame, Rect area, const PixelView& pixels) {
    X11Window* window = find(id);
    // A window off the screen keeps nothing: the server drops what is sent to it, and it is
    // repainted when it is shown and exposed.
    if (!window || !usable() || !window->presenter || !window->shown) return;
    // Not sent here: a tick may repaint one gauge several times (caption, bar, colours) and
    // several gauges, and the event loop sends what changed in all of them before it sleeps.
    window->presenter->present(frame, area, pixels);
}

PixelView X11Backend::presented(WindowId id) const {
    const X11Window* window = find(id);
    return window && window->presenter ? window->presenter->shown() : PixelView{};
}

void X11Backend::flushPresents() {
    if (!usable()) return;
    for (auto& [id, window] : windows_)
        if (window->presenter) window->presenter->flush();
}

bool X11Backend::grabPointer(WindowId id) {
    X11Window* window = find(id);
    if (!window || !usable() || !window->shown) return false;
    constexpr unsigned mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    const bool grabbed = grabPatiently([&] {
        return XGrabPointer(display_.get(), window->xid, True, mask, GrabModeAsync, GrabModeAsync, None, None,
                            CurrentTime);
    });
    if (grabbed) grabWindow_ = id;
    return grabbed;
}

bool X11Backend::grabKeyboard(WindowId id) {
    X11Window* window = find(id);
    if (!window || !usable() || !window->shown) return false;
    // Every key to the menu, whichever window has the focus.
    const bool grabbed = grabPatiently([&] {
        return XGrabKeyboard(display_.get(), window->xid, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    });
    if (grabbed) keyboardGrabWindow_ = id;
    return grabbed;
}

void X11Backend::releaseKeyboard() {
    if (!keyboardGrabWindow_) return;
    keyboardGrabWindow_ = 0;
    if (!usable()) return;
    XUngrabKeyboard(display_.get(), CurrentTime);
    XFlush(display_.get());
}

void X11Backend::releasePointer() {
    if (!grabWindow_) return;
    grabWindow_ = 0;
    if (!usable()) return;
    XUngrabPointer(display_.get(), CurrentTime);
    XFlush(display_.get());
}

}  // namespace quorvel::backend::x11
