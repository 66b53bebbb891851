// The X connection: opening, losing it without Xlib ending the process, and trapping X errors.
#pragma once

#include "platform/backend/x11/x11_xlib.h"

namespace quorvel::backend::x11 {

class DisplayConnection {
public:
    // Throws std::runtime_error when the display cannot be opened.
    explicit DisplayConnection(const char* name);
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

    Display* get() const { return display_; }
    int screen() const { return screen_; }
    Window root() const { return root_; }
    int fd() const { return ConnectionNumber(display_); }
    // True once Xlib has reported an I/O error: no request may be made any more.
    bool lost() const { return lost_; }

private:
    static void onIoErrorExit(Display* display, void* self);

    Display* display_ = nullptr;
    int screen_ = 0;
    Window root_ = None;
    bool lost_ = false;
};

// Collects the X errors of the requests made during its life instead of letting the process-wide
// handler see them; for requests to windows that another client may destroy at any moment.
class ErrorTrap {
public:
    explicit ErrorTrap(Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits for the server to answer every request so far; true if any of them failed.
    bool failed();

private:
    static int record(Display* display, XErrorEvent* error);

    Display* display_;
    ErrorTrap* outer_;
    XErrorHandler previous_;
    bool failed_ = false;
};

}  // namespace quorvel::backend::x11
