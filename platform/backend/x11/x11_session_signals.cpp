/*
 * Turns SIGTERM, SIGINT and SIGHUP into data on a non-blocking signalfd: the constructor saves the
 * old mask and blocks them, take() drains the descriptor, and the destructor drains, closes and
 * restores the mask.
 */
#include "platform/backend/x11/x11_session_signals.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <initializer_list>

namespace quorvel::backend::x11 {
namespace {

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int ending : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&set, ending);
    return set;
}

}  // namespace

SessionSignals::SessionSignals() {
    const sigset_t set = endingSignals();
    // The mask belongs to the calling thread and is inherited by threads it starts later, so a
    // thread already running can still receive these signals directly.
    if (pthread_sigmask(SIG_BLOCK, &set, &previous_) != 0) return;
    fd_ = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd_ < 0) pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

SessionSignals::~SessionSignals() {
    if (fd_ < 0) return;
    // A signal left pending would take its default action the moment it is unblocked.
    take();
    close(fd_);
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

bool SessionSignals::take() {
    bool came = false;
    signalfd_siginfo info{};
    while (read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) came = true;
    return came;
}

}  // namespace quorvel::backend::x11
