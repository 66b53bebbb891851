/*
 * Builds the monitor list, primary first, from the heads the server names and two window-manager
 * properties on the root window. MonitorReader::watch() comes first: it stores the RandR event
 * base, the RandR capability and the atoms that changed() and read() rely on. read() does the
 * round trips and hands the raw values to monitorsFrom(), which makes no X calls. The result is
 * kept until it reaches kFreshFor or changed() drops it.
 */
#include "platform/backend/x11/x11_monitors.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "platform/backend/Rects.h"
#include "platform/backend/x11/x11_display.h"
#include "platform/backend/x11/x11_props.h"

namespace quorvel::backend::x11 {
namespace {

// A CARDINAL as a coordinate: a window manager's nonsense never overflows the arithmetic.
int coordinate(unsigned long value) {
    // The cap is 32767 * 4 = 131068, so the sum of an origin and a size is at most 262136 and fits
    // an int.
    return static_cast<int>(std::min<unsigned long>(value, static_cast<unsigned long>(SHRT_MAX) * 4));
}

std::optional<Rect> workAreaOf(std::span<const unsigned long> values, unsigned long desktop) {
    if (values.size() < 4) return std::nullopt;
    // Eight values describe two desktops: desktop 1 starts at index 4, while desktop 2 is out of
    // range and takes the first desktop's area. Dividing the size, not multiplying the desktop,
    // keeps a huge desktop number from overflowing the test.
    const std::size_t at = desktop < values.size() / 4 ? static_cast<std::size_t>(desktop) * 4 : 0;
    const int left = coordinate(values[at]);
    const int top = coordinate(values[at + 1]);
    return Rect{left, top, left + coordinate(values[at + 2]), top + coordinate(values[at + 3])};
}

}  // namespace

std::vector<Monitor> monitorsFrom(std::vector<Rect> heads, std::size_t primary,
                                  std::span<const unsigned long> workAreas, unsigned long desktop,
                                  Size screen) {
    // Brings the primary head to the front and keeps the others in order: with primary 2, A B C
    // becomes C A B. This must precede the filtering below, since the index counts the unfiltered
    // heads.
    if (primary < heads.size())
        std::rotate(heads.begin(), heads.begin() + static_cast<std::ptrdiff_t>(primary),
                    heads.begin() + static_cast<std::ptrdiff_t>(primary) + 1);
    std::vector<Rect> distinct;
    for (const Rect& head : heads) {
        if (!head.empty() && std::find(distinct.begin(), distinct.end(), head) == distinct.end())
            distinct.push_back(head);
    }
    if (distinct.empty()) distinct.push_back(Rect{0, 0, screen.width, screen.height});
    const std::optional<Rect> workArea = workAreaOf(workAreas, desktop);
    std::vector<Monitor> monitors;
    for (const Rect& head : distinct) {
        // A work area of 0..1920 across leaves nothing of a head at 1920..3840, so that head
        // counts as wholly free.
        const Rect free = workArea ? intersect(head, *workArea) : Rect{};
        monitors.push_back(Monitor{head, free.empty() ? head : free});
    }
    return monitors;
}

void MonitorReader::watch(Display* display, Window root) {
    int events = 0, errors = 0, major = 0, minor = 0;
    if (XRRQueryExtension(display, &events, &errors) && XRRQueryVersion(display, &major, &minor)) {
        randrEvents_ = events;
        // XRRGetMonitors needs RandR 1.5; with an older server read() turns to Xinerama.
        randrMonitors_ = major > 1 || (major == 1 && minor >= 5);
        XRRSelectInput(display, root, RRScreenChangeNotifyMask);
    }
    char* names[] = {const_cast<char*>("_NET_WORKAREA"), const_cast<char*>("_NET_CURRENT_DESKTOP")};
    Atom atoms[2] = {None, None};
    XInternAtoms(display, names, 2, False, atoms);
    workArea_ = atoms[0];
    currentDesktop_ = atoms[1];
}

bool MonitorReader::changed(XEvent& event, Window root) {
    const bool resized = event.type == ConfigureNotify && event.xconfigure.window == root;
    // Extension events have no fixed number: the type is the base the server assigned plus the
    // event's offset.
    const bool randr = randrEvents_ >= 0 && event.type == randrEvents_ + RRScreenChangeNotify;
    if (!resized && !randr) return false;
    // Without this DisplayWidth and DisplayHeight, which read() passes on as the screen size,
    // would keep their old values.
    XRRUpdateConfiguration(&event);
    readAt_.reset();
    return true;
}

std::vector<Rect> MonitorReader::randrMonitors(Display* display, Window root, std::size_t& primary) const {
    std::vector<Rect> heads;
    if (!randrMonitors_) return heads;
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, root, True, &count);
    if (!monitors) return heads;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& m = monitors[i];
        // The size before the push is the index this head is about to get; with no primary the
        // caller's value stands.
        if (m.primary) primary = heads.size();
        heads.push_back(Rect{m.x, m.y, m.x + m.width, m.y + m.height});
    }
    XRRFreeMonitors(monitors);
    return heads;
}

std::vector<Monitor> MonitorReader::read(Display* display, int screen, Window root, Millis now) {
    // A reading made at 1000 serves up to 1249. A time before the reading counts as stale.
    if (readAt_ && now >= *readAt_ && now - *readAt_ < kFreshFor) return last_;
    std::size_t primary = 0;
    std::vector<Rect> heads = randrMonitors(display, root, primary);
    if (heads.size() < 2) {
        heads.clear();
        // The index belonged to the RandR list just dropped; Xinerama marks no primary, so its
        // first head takes that place.
        primary = 0;
        int events = 0, errors = 0, count = 0;
        if (XineramaQueryExtension(display, &events, &errors) && XineramaIsActive(display)) {
            if (XineramaScreenInfo* screens = XineramaQueryScreens(display, &count)) {
                for (int i = 0; i < count; ++i) {
                    const XineramaScreenInfo& s = screens[i];
                    heads.push_back(Rect{s.x_org, s.y_org, s.x_org + s.width, s.y_org + s.height});
                }
                XFree(screens);
            }
        }
    }
    std::vector<unsigned long> workAreas;
    unsigned long desktop = 0;
    {
        ErrorTrap trap(display);
        if (auto values = readLongs(display, root, workArea_, XA_CARDINAL)) workAreas = std::move(*values);
        if (auto values = readLongs(display, root, currentDesktop_, XA_CARDINAL); values && !values->empty())
            desktop = values->front();
        // After an X error the work areas are not relied on, and each monitor counts as wholly
        // free.
        if (trap.failed()) workAreas.clear();
    }
    last_ = monitorsFrom(std::move(heads), primary, workAreas, desktop,
                         Size{DisplayWidth(display, screen), DisplayHeight(display, screen)});
    readAt_ = now;
    return last_;
}

}  // namespace quorvel::backend::x11
