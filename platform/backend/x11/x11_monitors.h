// The monitors of an X screen: the heads the server reports (RandR 1.5 monitors where it lists
// more than one, else Xinerama, which RandR servers answer too), each with the part of the window
// manager's _NET_WORKAREA it holds.
#pragma once

#include "platform/backend/x11/x11_xlib.h"

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "platform/backend/Backend.h"

namespace quorvel::backend::x11 {

// The monitors from the heads a server names, `primary` the index of its primary one (the first
// when none is), and the _NET_WORKAREA values (four per desktop) for `desktop`. Empty and
// repeated heads (mirrored outputs) count once or not at all; without a head the screen is the
// one monitor. A monitor's work area is what the window manager's holds of it, the whole monitor
// where that is nothing (a stale or foreign value).
std::vector<Monitor> monitorsFrom(std::vector<Rect> heads, std::size_t primary,
                                  std::span<const unsigned long> workAreas, unsigned long desktop,
                                  Size screen);

class MonitorReader {
public:
    // Asks the server to report changes of its monitors on the root window.
    void watch(Display* display, Window root);
    // Whether `event` says the monitors or the screen's size changed; Xlib's idea of the screen's
    // size is brought up to date on the way, and the last reading forgotten.
    bool changed(XEvent& event, Window root);
    // The monitors and their work areas. A reading serves every caller for kFreshFor: a start, or a
    // window shown with its dialog, asks several times in a row, and each reading is half a dozen
    // round trips to the server. The work area is not watched (that would wake the program at
    // every property change of the root window), so a reading does not live longer.
    std::vector<Monitor> read(Display* display, int screen, Window root, Millis now);

    static constexpr Millis kFreshFor = 250;

private:
    std::vector<Rect> randrMonitors(Display* display, Window root, std::size_t& primary) const;

    int randrEvents_ = -1;  // the RandR event base; -1 without RandR
    bool randrMonitors_ = false;
    Atom workArea_ = None;
    Atom currentDesktop_ = None;
    std::vector<Monitor> last_;
    std::optional<Millis> readAt_;
};

}  // namespace quorvel::backend::x11
