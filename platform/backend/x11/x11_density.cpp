#include "platform/backend/x11/x11_density.h"

#include "platform/backend/x11/x11_display.h"

namespace quorvel::backend::x11 {

DensityWatch::DensityWatch(Display* display, const Atoms& atoms, Window root)
    : display_(display), atoms_(atoms), root_(root) {
    findOwner();
}

// Under a server grab, so that the daemon cannot go between the lookup and our request to hear of
// it. Our mask on its window is added to, not replaced: the tray may watch the same window.
void DensityWatch::findOwner() {
    XGrabServer(display_);
    owner_ = XGetSelectionOwner(display_, atoms_.xsettingsSelection);
    if (owner_ != None) {
        ErrorTrap trap(display_);
        XWindowAttributes attributes{};
        const long mask =
            XGetWindowAttributes(display_, owner_, &attributes) != 0 ? attributes.your_event_mask : 0;
        XSelectInput(display_, owner_, mask | PropertyChangeMask | StructureNotifyMask);
        if (trap.failed()) owner_ = None;
    }
    XUngrabServer(display_);
    XFlush(display_);
}

bool DensityWatch::changed(const XEvent& event) {
    switch (event.type) {
    case PropertyNotify:
        return owner_ != None && event.xproperty.window == owner_ &&
               event.xproperty.atom == atoms_._XSETTINGS_SETTINGS;
    case DestroyNotify:
        if (owner_ == None || event.xdestroywindow.window != owner_) return false;
        findOwner();
        return true;
    case ClientMessage:
        if (event.xclient.window != root_ || event.xclient.message_type != atoms_.MANAGER ||
            static_cast<Atom>(event.xclient.data.l[1]) != atoms_.xsettingsSelection)
            return false;
        findOwner();
        return true;
    default: return false;
    }
}

}  // namespace quorvel::backend::x11
