// Watching the desktop's density while running: the X settings daemon's Xft/DPI changes when the
// user picks another scale, and the daemon itself may come, go or be replaced.
#pragma once

#include "platform/backend/x11/x11_xlib.h"

#include "platform/backend/x11/x11_atoms.h"

namespace quorvel::backend::x11 {

class DensityWatch {
public:
    DensityWatch(Display* display, const Atoms& atoms, Window root);
    // Whether `event` says the settings may have changed: the daemon's settings property changed,
    // another daemon took over (MANAGER on the root) or the daemon went away. The new daemon is
    // watched from then on.
    bool changed(const XEvent& event);

private:
    void findOwner();

    Display* display_;
    const Atoms& atoms_;
    Window root_;
    Window owner_ = None;
};

}  // namespace quorvel::backend::x11
