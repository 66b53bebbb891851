#include "platform/backend/x11/X11Backend.h"

#include <X11/cursorfont.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <ctime>
#include <stdexcept>

#include "platform/backend/x11/x11_backend.h"
#include "platform/backend/x11/x11_dpi.h"
#include "platform/backend/x11/x11_props.h"
#include "platform/backend/x11/x11_xsettings.h"

namespace quorvel::backend {

std::unique_ptr<Backend> createX11Backend(const char* displayName) {
    return std::make_unique<x11::X11Backend>(displayName);
}

namespace x11 {
namespace {

constexpr int kDefaultDoubleClickTime = 500;
// How long the session bus waits for a window that was asked to map and has not been.
constexpr Millis busMapWait = 1000;

}  // namespace

X11Backend::X11Backend(const char* displayName) : display_(displayName) {
    Display* display = display_.get();
    atoms_.intern(display, display_.screen());
    wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) throw std::runtime_error("X11: cannot create the wake-up descriptor");
    // MANAGER announcements of tray hosts arrive on the root window.
    XSelectInput(display, display_.root(), StructureNotifyMask);
    monitorReader_.watch(display, display_.root());
    density_ = std::make_unique<DensityWatch>(display, atoms_, display_.root());
    tray_ = std::make_unique<TrayManager>(display, atoms_, display_.screen(), display_.root(),
                                          [this] { return monitors(); });
    // The session bus waits for the first map (openSessionBus); without one, nothing waits.
    if (SniConnection::busMayRun()) busOpenBy_ = now() + busMapWait;
    busAnswered_ = !busOpenBy_;
    XFlush(display);
}

X11Backend::~X11Backend() {
    sni_.reset();
    tray_.reset();
    for (auto& [id, window] : windows_) {
        window->presenter.reset();
        XDestroyWindow(display_.get(), window->xid);
    }
    for (const ::Cursor cursor : {arrowCursor_, crossCursor_}) {
        if (cursor != None) XFreeCursor(display_.get(), cursor);
    }
    close(wakeFd_);
}

// Made on first use: the first cursor loads the cursor theme (three libraries and a search of
// the icon folders), which a start that shows no cursor of its own need not wait for.
::Cursor X11Backend::cursorFor(Cursor shape) {
    ::Cursor& slot = shape == Cursor::Cross ? crossCursor_ : arrowCursor_;
    if (slot == None)
        slot = XCreateFontCursor(display_.get(), shape == Cursor::Cross ? XC_crosshair : XC_left_ptr);
    return slot;
}

X11Window* X11Backend::find(WindowId window) {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second.get();
}

const X11Window* X11Backend::find(WindowId window) const {
    const auto it = windows_.find(window);
    return it == windows_.end() ? nullptr : it->second.get();
}

X11Window* X11Backend::findByXid(Window xid) {
    for (auto& [id, window] : windows_) {
        if (window->xid == xid) return window.get();
    }
    return nullptr;
}

Point X11Backend::pointerPosition() {
    if (!usable()) return {};
    const Point pointer = queryPointer();
    if (hostClick_ && now() < hostClick_->until && pointer == hostClick_->pointer) return hostClick_->at;
    hostClick_.reset();
    return pointer;
}

Point X11Backend::queryPointer() {
    Window rootReturn = None, child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(display_.get(), display_.root(), &rootReturn, &child, &rootX, &rootY, &x, &y, &mask);
    return {rootX, rootY};
}

Size X11Backend::screenSize() {
    return {DisplayWidth(display_.get(), display_.screen()),
            DisplayHeight(display_.get(), display_.screen())};
}

std::vector<Monitor> X11Backend::monitors() {
    if (!usable()) return {};
    return monitorReader_.read(display_.get(), display_.screen(), display_.root(), now());
}

bool X11Backend::monitorsChanged() {
    tray_->monitorsChanged();
    if (!sink_) return false;
    sink_->inputMonitorsChanged();
    return true;
}

// The settings daemon's Net/DoubleClickTime when one runs, else the usual 500 ms.
int X11Backend::doubleClickTime() {
    if (!usable()) return kDefaultDoubleClickTime;
    Display* display = display_.get();
    const Window owner = XGetSelectionOwner(display, atoms_.xsettingsSelection);
    if (owner == None) return kDefaultDoubleClickTime;
    ErrorTrap trap(display);
    const auto data = readBytes(display, owner, atoms_._XSETTINGS_SETTINGS);
    if (trap.failed() || !data) return kDefaultDoubleClickTime;
    const auto value = xsettingsInteger(*data, "Net/DoubleClickTime");
    return value && *value > 0 ? *value : kDefaultDoubleClickTime;
}

// Xft.dpi as xrdb loaded it, else the settings daemon's Xft/DPI; 0 when the desktop sets neither.
int X11Backend::dotsPerInch() {
    if (!usable()) return 0;
    Display* display = display_.get();
    if (const char* resources = XResourceManagerString(display))
        if (const int dpi = resourceDpi(resources); dpi > 0) return dpi;
    const Window owner = XGetSelectionOwner(display, atoms_.xsettingsSelection);
    if (owner == None) return 0;
    ErrorTrap trap(display);
    const auto data = readBytes(display, owner, atoms_._XSETTINGS_SETTINGS);
    if (trap.failed() || !data) return 0;
    return xsettingsDpi(xsettingsInteger(*data, "Xft/DPI"));
}

Millis X11Backend::now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<Millis>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void X11Backend::wake() {
    const std::uint64_t one = 1;
    // Async-signal-safe and thread-safe; a full counter already means a wake-up is pending.
    [[maybe_unused]] const auto written = write(wakeFd_, &one, sizeof one);
}

void X11Backend::drainWakeups() {
    std::uint64_t count = 0;
    while (read(wakeFd_, &count, sizeof count) > 0) {}
}

}  // namespace x11
}  // namespace quorvel::backend
