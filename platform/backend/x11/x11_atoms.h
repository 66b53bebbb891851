// The atoms the backend uses, interned in one round trip.
#pragma once

#include "platform/backend/x11/x11_xlib.h"

namespace quorvel::backend::x11 {

// clang-format off
#define QUORVEL_X11_ATOMS(X)                                                          \
    X(WM_PROTOCOLS) X(WM_DELETE_WINDOW) X(WM_STATE) X(UTF8_STRING) X(MANAGER)         \
    X(_NET_WM_NAME) X(_NET_WM_PID) X(_NET_WM_USER_TIME) X(_NET_WM_STATE)              \
    X(_NET_WM_STATE_ABOVE) X(_NET_WM_STATE_SKIP_TASKBAR) X(_NET_WM_STATE_SKIP_PAGER)  \
    X(_NET_WM_WINDOW_TYPE) X(_NET_WM_WINDOW_TYPE_NORMAL)                              \
    X(_NET_WM_WINDOW_TYPE_POPUP_MENU) X(_NET_WM_WINDOW_TYPE_TOOLTIP)                  \
    X(_NET_ACTIVE_WINDOW) X(_NET_CLIENT_LIST) X(_NET_SUPPORTING_WM_CHECK)             \
    X(_NET_SUPPORTED) X(_MOTIF_WM_HINTS) X(_XEMBED) X(_XEMBED_INFO)                   \
    X(_NET_SYSTEM_TRAY_OPCODE) X(_NET_SYSTEM_TRAY_VISUAL) X(_XSETTINGS_SETTINGS)       \
    X(WM_WINDOW_ROLE) X(_NET_WM_ICON) X(_NET_FRAME_EXTENTS) X(_NET_WM_MOVERESIZE)
// clang-format on

struct Atoms {
// Each list entry becomes a member here, and a name and an assignment in intern, so a new atom
// needs only its X(...) entry, spelled exactly as the server knows it.
#define QUORVEL_X11_DECLARE_ATOM(name) Atom name = None;
    QUORVEL_X11_ATOMS(QUORVEL_X11_DECLARE_ATOM)
#undef QUORVEL_X11_DECLARE_ATOM
    Atom traySelection = None;       // _NET_SYSTEM_TRAY_S<screen>
    Atom xsettingsSelection = None;  // _XSETTINGS_S<screen>

    // Until this has run every member is None. The screen number goes into the two selection
    // names: screen 0 gives _NET_SYSTEM_TRAY_S0 and _XSETTINGS_S0. Atoms belong to one server, so
    // the values hold only for the display passed.
    void intern(Display* display, int screen);
};

}  // namespace quorvel::backend::x11
