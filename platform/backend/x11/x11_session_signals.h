// The signals by which the desktop session, a terminal or the user asks a program to end
// (TERM, INT, HUP), taken as input of the event loop: no handler runs inside the program.
#pragma once

#include <signal.h>

namespace quorvel::backend::x11 {

class SessionSignals {
public:
    // Blocks the signals and opens a descriptor they arrive on; without one (fd() -1) they keep
    // their default action.
    SessionSignals();
    // Drops what arrived unread and puts the previous signal mask back.
    ~SessionSignals();
    SessionSignals(const SessionSignals&) = delete;
    SessionSignals& operator=(const SessionSignals&) = delete;

    int fd() const { return fd_; }
    // Reads what has arrived; true when any of the signals came.
    bool take();

private:
    int fd_ = -1;
    sigset_t previous_{};
};

}  // namespace quorvel::backend::x11
