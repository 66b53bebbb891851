/*
 * Writes the properties a window manager, taskbar or window switcher reads from a top-level
 * window, and asks a running window manager for changes. While a window is unmapped its state goes
 * straight into properties through setPreMapHints, which ends by calling setSizeHints; once it is
 * mapped, requestWmState sends a message to the root window instead. setSizeHints also stands
 * alone for resizes. windowManagerSupports builds on ewmhWindowManagerRuns, since the root's
 * properties can outlive the window manager that wrote them. No state is kept between calls.
 */
#include "platform/backend/x11/x11_window_hints.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/backend/IconScaling.h"
#include "platform/backend/x11/x11_display.h"
#include "platform/backend/x11/x11_props.h"

namespace quorvel::backend::x11 {
namespace {

constexpr long kMotifDecorationsFlag = 2;
constexpr long kNetWmStateRemove = 0;
constexpr long kNetWmStateAdd = 1;
constexpr long kSourceApplication = 1;
// What panels, taskbars and window switchers ask for most.
constexpr int kIconSizes[] = {16, 32, 48};

// The cast matters where char is signed: the UTF-8 byte 0xC3 would be negative there and pass as
// below 0x80. Empty text counts as ASCII.
bool isAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

}  // namespace

void setIdentity(Display* display, const Atoms& atoms, Window window, std::string_view title) {
    // WM_NAME as STRING only when it is ASCII (Latin-1 would be wrong for UTF-8); window managers
    // that know UTF8_STRING accept it there too.
    XChangeProperty(display, window, XA_WM_NAME, isAscii(title) ? XA_STRING : atoms.UTF8_STRING, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    setUtf8Property(display, window, atoms._NET_WM_NAME, atoms.UTF8_STRING, title);

    // XClassHint takes non-const pointers, so local strings lend it writable buffers; they must
    // live until XSetClassHint has returned.
    XClassHint classHint{};
    std::string instance = "quorvel";
    std::string className = "Quorvel";
    classHint.res_name = instance.data();
    classHint.res_class = className.data();
    XSetClassHint(display, window, &classHint);

    // The zeroed last byte is never offered to gethostname, so a name cut short still ends in a
    // terminator.
    char host[256] = {};
    if (gethostname(host, sizeof host - 1) == 0) {
        XChangeProperty(display, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(host),
                        static_cast<int>(std::string(host).size()));
    }
    // A process id is unique only on one machine, so readers need the host name written above to
    // make sense of it.
    setCardinals(display, window, atoms._NET_WM_PID, {static_cast<long>(getpid())});
    // A close from the window manager is a request the program answers, never a killed connection.
    Atom protocols[] = {atoms.WM_DELETE_WINDOW};
    XSetWMProtocols(display, window, protocols, 1);
}

void setPreMapHints(Display* display, const Atoms& atoms, Window window, const ManagedHints& hints) {
    // No decorations; the property has its own type name, which some window managers check.
    const long motif[5] = {kMotifDecorationsFlag, 0, 0, 0, 0};
    // The flag marks the third long, decorations, as the one that counts, and its 0 asks for no
    // border or title bar. Xlib takes format 32 data as an array of long, even where long has 64
    // bits, so the count is 5 elements, not bytes.
    XChangeProperty(display, window, atoms._MOTIF_WM_HINTS, atoms._MOTIF_WM_HINTS, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
    setAtoms(display, window, atoms._NET_WM_WINDOW_TYPE, {atoms._NET_WM_WINDOW_TYPE_NORMAL});

    std::vector<Atom> state;
    if (hints.stayOnTop) state.push_back(atoms._NET_WM_STATE_ABOVE);
    if (!hints.taskbar) {
        state.push_back(atoms._NET_WM_STATE_SKIP_TASKBAR);
        state.push_back(atoms._NET_WM_STATE_SKIP_PAGER);
    }
    setAtoms(display, window, atoms._NET_WM_STATE, state);

    // A user time of 0 asks for no focus at map. A 0 left by an earlier map must be deleted, or it
    // would hold back a window that is now meant to be activated.
    if (hints.activate) {
        XDeleteProperty(display, window, atoms._NET_WM_USER_TIME);
    } else {
        setCardinals(display, window, atoms._NET_WM_USER_TIME, {0});
    }

    // Fluxbox ignores user time 0; input False is what keeps it from focusing the window at map.
    XWMHints wmHints{};
    wmHints.flags = InputHint | StateHint;
    wmHints.input = hints.takesFocus ? True : False;
    wmHints.initial_state = NormalState;
    XSetWMHints(display, window, &wmHints);

    setSizeHints(display, window, hints.bounds);
}

void setSizeHints(Display* display, Window window, Rect bounds) {
    // User-given position and north-west gravity: the window manager keeps the exact position.
    XSizeHints sizeHints{};
    sizeHints.flags = USPosition | PPosition | USSize | PSize | PWinGravity | PMinSize | PMaxSize;
    sizeHints.x = bounds.left;
    sizeHints.y = bounds.top;
    // X refuses a zero width or height, so bounds of 300 by 0 are announced as 300 by 1.
    sizeHints.width = std::max(bounds.width(), 1);
    sizeHints.height = std::max(bounds.height(), 1);
    sizeHints.min_width = sizeHints.max_width = sizeHints.width;
    sizeHints.min_height = sizeHints.max_height = sizeHints.height;
    sizeHints.win_gravity = NorthWestGravity;
    XSetWMNormalHints(display, window, &sizeHints);
}

void setWindowIcon(Display* display, const Atoms& atoms, Window window, const Image& icon) {
    if (icon.width <= 0 || icon.height <= 0) {
        XDeleteProperty(display, window, atoms._NET_WM_ICON);
        return;
    }
    std::vector<long> data;
    // Room for every size as a full square plus its two leading longs: 258 + 1026 + 2306 = 3590.
    std::size_t longs = 0;
    for (const int size : kIconSizes)
        longs += 2 + static_cast<std::size_t>(size) * static_cast<std::size_t>(size);
    data.reserve(longs);
    for (const int size : kIconSizes) {
        const Rect fit = fitIcon({icon.width, icon.height}, {size, size});
        const Image scaled = scaleImage(icon, fit.width(), fit.height());
        // Each picture starts with its own scaled width and height, not the nominal size: a reader
        // uses them to find where the next picture begins.
        data.push_back(scaled.width);
        data.push_back(scaled.height);
        for (const std::uint32_t pixel : scaled.argb) data.push_back(static_cast<long>(pixel));
    }
    setCardinals(display, window, atoms._NET_WM_ICON, data);
}

void requestWmState(Display* display, const Atoms& atoms, Window root, Window window, bool add, Atom first,
                    Atom second) {
    // One message carries both atoms, so the taskbar and pager states change together; None as the
    // second means there is only one. The root window is the target because the window manager
    // listens there, with the substructure masks.
    sendClientMessage(display, root, window, atoms._NET_WM_STATE,
                      {add ? kNetWmStateAdd : kNetWmStateRemove, static_cast<long>(first),
                       static_cast<long>(second), kSourceApplication, 0},
                      SubstructureRedirectMask | SubstructureNotifyMask);
}

bool ewmhWindowManagerRuns(Display* display, const Atoms& atoms, Window root) {
    const auto check = readLongs(display, root, atoms._NET_SUPPORTING_WM_CHECK, XA_WINDOW);
    if (!check || check->empty()) return false;
    // A stale property from a window manager that has gone names a window that no longer exists.
    ErrorTrap trap(display);
    // The named window must carry the same property pointing at itself, so an id since reused by
    // another client does not pass. Reading from a destroyed window raises an X error, which would
    // end the process under Xlib's default handler; hence the trap.
    const auto self =
        readLongs(display, static_cast<Window>(check->front()), atoms._NET_SUPPORTING_WM_CHECK, XA_WINDOW);
    if (trap.failed() || !self || self->empty()) return false;
    return self->front() == check->front();
}

bool windowManagerSupports(Display* display, const Atoms& atoms, Window root, Atom feature) {
    // The feature list on the root may also be left over from a window manager that has gone, so
    // it is read only after the check.
    if (!ewmhWindowManagerRuns(display, atoms, root)) return false;
    const auto supported = readLongs(display, root, atoms._NET_SUPPORTED, XA_ATOM);
    return supported && std::find(supported->begin(), supported->end(), feature) != supported->end();
}

}  // namespace quorvel::backend::x11
