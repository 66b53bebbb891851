// Drags a window manager carries out for the program. A compositor may refuse to move an X11 window
// for its program while it moves it for the user (sway through Xwayland): the program's drag by its
// surface then becomes the window manager's move, started where the pointer is, so the window
// still follows the pointer, and the program is told of the button's release it could not see.
#include "platform/backend/x11/x11_backend.h"
#include "platform/backend/x11/x11_input.h"
#include "platform/backend/x11/x11_props.h"
#include "platform/backend/x11/x11_window_hints.h"

namespace quorvel::backend::x11 {
namespace {

constexpr long kMoveResizeMove = 8;  // _NET_WM_MOVERESIZE_MOVE
constexpr long kSourceApplication = 1;
// How long a drag goes without a single move answered before the window manager is taken to refuse
// them. Longer than an answer takes on a busy machine: a window manager that does move the window
// would take the drag over from a pointer that has run ahead of it.
constexpr Millis kRefusalTime = 250;

}  // namespace

bool X11Backend::handOverDrag(X11Window& window) {
    Display* display = display_.get();
    if (window.handedOver) {
        // Until the pointer says otherwise the button may be up already (released outside our windows).
        Window root = None, child = None;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned state = 0;
        if (XQueryPointer(display, window.xid, &root, &child, &rootX, &rootY, &x, &y, &state) &&
            (state & Button1Mask))
            return true;
        window.handedOver = false;
        return false;
    }
    if (window.spec.kind != WindowKind::Normal || !window.shown || pointerWindow_ != window.id ||
        !(pointerButtons_ & buttonBit(MouseButton::Left)))
        return false;
    if (!movesRefused_) {
        if (window.geometry.answeredSince(window.pressedAt) ||
            !window.geometry.overdue(now(), kRefusalTime, window.pressedAt))
            return false;
        movesRefused_ = true;
    }
    if (!windowManagerSupports(display, atoms_, display_.root(), atoms_._NET_WM_MOVERESIZE)) return false;
    // The button's implicit grab is ours; the window manager needs the pointer for its move.
    XUngrabPointer(display, CurrentTime);
    sendClientMessage(display, display_.root(), window.xid, atoms_._NET_WM_MOVERESIZE,
                      {pointerRoot_.x, pointerRoot_.y, kMoveResizeMove, Button1, kSourceApplication},
                      SubstructureRedirectMask | SubstructureNotifyMask);
    window.handedOver = true;
    window.geometry.reset();
    return true;
}

void X11Backend::endHandedOverDrag(X11Window& window, const PointerReport& report, Millis localTime) {
    if (!window.handedOver || (report.state & Button1Mask)) return;
    window.handedOver = false;
    MouseEvent release;
    release.action = MouseAction::Release;
    release.button = MouseButton::Left;
    release.root = report.root;
    release.time = localTime;
    release.buttonsHeld = buttonsHeldAfter(report.state, MouseAction::Move, kNoButton);
    sink_->inputMouse(window.id, release);
}

}  // namespace quorvel::backend::x11
