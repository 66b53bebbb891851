// Messages between processes: registered message numbers are atoms, a broadcast is a client
// message to every top-level window of the display that is not ours.
#include "platform/backend/x11/x11_backend.h"
#include "platform/backend/x11/x11_props.h"

#include <X11/Xatom.h>
#include <unistd.h>
#include <string>

namespace quorvel::backend::x11 {
namespace {

// Frames of reparenting window managers are at most a few levels deep.
constexpr int kMaxFrameDepth = 3;

}  // namespace

std::uint32_t X11Backend::registerMessage(std::string_view name) {
    if (!usable() || name.empty()) return 0;
    const std::string text(name);
    const Atom atom = XInternAtom(display_.get(), text.c_str(), False);
    if (atom == None) return 0;
    registered_.insert(atom);
    return kMessageBase + static_cast<std::uint32_t>(atom);
}

// Root children that are clients themselves (ours included: hidden and override-redirect windows
// carry _NET_WM_PID) and the clients inside window-manager frames (they carry WM_STATE).
void X11Backend::collectTopLevels(Window window, int depth, std::set<Window>& targets) {
    Display* display = display_.get();
    Window rootReturn = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, window, &rootReturn, &parent, &children, &count)) return;
    for (unsigned i = 0; i < count; ++i) {
        const Window child = children[i];
        const bool client =
            readLongs(display, child, atoms_.WM_STATE, AnyPropertyType).has_value() ||
            (depth == 0 && readLongs(display, child, atoms_._NET_WM_PID, XA_CARDINAL).has_value());
        if (client) {
            targets.insert(child);
        } else if (depth < kMaxFrameDepth) {
            collectTopLevels(child, depth + 1, targets);
        }
    }
    if (children) XFree(children);
}

void X11Backend::broadcastMessage(std::uint32_t message, std::uintptr_t wParam, std::intptr_t lParam) {
    if (!usable() || message < kMessageBase) return;
    Display* display = display_.get();
    const Atom type = message - kMessageBase;
    const long ourPid = static_cast<long>(getpid());

    // Windows come and go while we look: every request here may fail.
    ErrorTrap trap(display);
    XGrabServer(display);
    std::set<Window> targets;
    collectTopLevels(display_.root(), 0, targets);
    if (const auto clients = readLongs(display, display_.root(), atoms_._NET_CLIENT_LIST, XA_WINDOW)) {
        for (unsigned long client : *clients) targets.insert(static_cast<Window>(client));
    }
    for (Window target : targets) {
        if (findByXid(target)) continue;
        const auto pid = readLongs(display, target, atoms_._NET_WM_PID, XA_CARDINAL);
        if (pid && !pid->empty() && static_cast<long>(pid->front()) == ourPid) continue;
        sendClientMessage(display, target, target, type,
                          {static_cast<long>(wParam), static_cast<long>(lParam), ourPid, 0, 0}, NoEventMask);
    }
    XUngrabServer(display);
    XFlush(display);
}

}  // namespace quorvel::backend::x11
