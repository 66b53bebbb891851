// The properties that tell the window manager who a top-level window belongs to and how to treat it.
#pragma once

#include "platform/backend/x11/x11_xlib.h"

#include <string_view>

#include "platform/backend/Backend.h"
#include "platform/backend/x11/x11_atoms.h"

namespace quorvel::backend::x11 {

// Title (WM_NAME and _NET_WM_NAME), class, machine and process id.
void setIdentity(Display* display, const Atoms& atoms, Window window, std::string_view title);

struct ManagedHints {
    Rect bounds;
    bool stayOnTop = false;
    bool taskbar = false;
    bool takesFocus = false;
    bool activate = false;  // false: the window must not get the focus when it maps
};

// Everything a window manager reads when the window maps. Window managers drop _NET_WM_STATE on
// withdraw, so this runs before every map, not once.
void setPreMapHints(Display* display, const Atoms& atoms, Window window, const ManagedHints& hints);

// WM_NORMAL_HINTS: the exact position, and a fixed size (minimum = maximum), which tiling window
// managers take as a window to float at its own size and place. Before every resize as well, so
// that the window manager lets it happen.
void setSizeHints(Display* display, Window window, Rect bounds);

// _NET_WM_ICON: the picture at the sizes taskbars and window switchers use; empty removes it.
void setWindowIcon(Display* display, const Atoms& atoms, Window window, const Image& icon);

// Adds or removes up to two _NET_WM_STATE atoms of a mapped window through the window manager.
void requestWmState(Display* display, const Atoms& atoms, Window root, Window window, bool add, Atom first,
                    Atom second);

// Whether an EWMH window manager runs (so that _NET_WM_STATE and _NET_ACTIVE_WINDOW requests are
// understood).
bool ewmhWindowManagerRuns(Display* display, const Atoms& atoms, Window root);

// Whether the window manager lists `feature` in _NET_SUPPORTED.
bool windowManagerSupports(Display* display, const Atoms& atoms, Window root, Atom feature);

}  // namespace quorvel::backend::x11
