#include "platform/backend/x11/x11_display.h"

#include <stdexcept>
#include <string>

namespace quorvel::backend::x11 {
namespace {

ErrorTrap* activeTrap = nullptr;

// Outside a trap an X error is a request that lost a race with another client (a tray that
// vanished, a window that closed); Xlib's default handler would end the process for it.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// Xlib prints a message and then calls the exit handler; the message is noise for a program that
// ends cleanly when its display goes away.
int quietIoError(Display*) { return 0; }

}  // namespace

DisplayConnection::DisplayConnection(const char* name) {
    display_ = XOpenDisplay(name);
    if (!display_) {
        const char* shown = name ? name : XDisplayName(nullptr);
        throw std::runtime_error(std::string("X11: cannot open display \"") + (shown ? shown : "") + "\"");
    }
    screen_ = DefaultScreen(display_);
    root_ = RootWindow(display_, screen_);
    XSetErrorHandler(ignoreXError);
    XSetIOErrorHandler(quietIoError);
    XSetIOErrorExitHandler(display_, onIoErrorExit, this);
}

DisplayConnection::~DisplayConnection() {
    // A lost connection is only freed: XCloseDisplay is safe on it because every request of a
    // display in the error state is dropped.
    XCloseDisplay(display_);
}

// Called by Xlib instead of exit(1); the display is dead from here on and the event loop reports it.
void DisplayConnection::onIoErrorExit(Display*, void* self) {
    static_cast<DisplayConnection*>(self)->lost_ = true;
}

ErrorTrap::ErrorTrap(Display* display) : display_(display), outer_(activeTrap) {
    // Errors of earlier requests belong to whoever made them, not to this trap.
    XSync(display_, False);
    previous_ = XSetErrorHandler(record);
    activeTrap = this;
}

ErrorTrap::~ErrorTrap() {
    XSync(display_, False);
    activeTrap = outer_;
    XSetErrorHandler(previous_);
}

bool ErrorTrap::failed() {
    XSync(display_, False);
    return failed_;
}

int ErrorTrap::record(Display*, XErrorEvent*) {
    if (activeTrap) activeTrap->failed_ = true;
    return 0;
}

}  // namespace quorvel::backend::x11
