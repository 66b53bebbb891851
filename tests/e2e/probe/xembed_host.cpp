// A tray host that makes every icon it embeds as large as it is told: it owns the system tray
// selection, announces itself, takes each dock request into a small window of its own and then
// resizes the icon's window to WIDTH x HEIGHT, as a careless or hostile host may.
//
//   xembed_host WIDTH HEIGHT [--argb]
//
// --argb offers the server's 32-bit visual for the icons (_NET_SYSTEM_TRAY_VISUAL). It prints
// "ready" once it owns the selection, then "docked 0x<window>" and "resized <w>x<h>" (the size the
// server reports back) for each icon; it runs until it is killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr long kRequestDock = 0;

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: xembed_host WIDTH HEIGHT [--argb]\n");
        return 2;
    }
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    const bool argb = argc > 3 && std::strcmp(argv[3], "--argb") == 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display || width <= 0 || height <= 0) return 1;
    // An icon that goes away while we handle it is no reason to end.
    XSetErrorHandler(ignoreErrors);
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);

    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0x404040;
    const Window host = XCreateWindow(display, root, 0, 700, 48, 48, 0, CopyFromParent, InputOutput,
                                      CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapWindow(display, host);

    if (argb) {
        XVisualInfo info{};
        if (XMatchVisualInfo(display, screen, 32, TrueColor, &info)) {
            const long id = static_cast<long>(info.visualid);
            XChangeProperty(display, host, XInternAtom(display, "_NET_SYSTEM_TRAY_VISUAL", False),
                            XA_VISUALID, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&id), 1);
        }
    }

    char selectionName[32];
    std::snprintf(selectionName, sizeof selectionName, "_NET_SYSTEM_TRAY_S%d", screen);
    const Atom selection = XInternAtom(display, selectionName, False);
    const Atom opcode = XInternAtom(display, "_NET_SYSTEM_TRAY_OPCODE", False);
    XSetSelectionOwner(display, selection, host, CurrentTime);
    if (XGetSelectionOwner(display, selection) != host) return 1;

    XEvent manager{};
    manager.xclient.type = ClientMessage;
    manager.xclient.window = root;
    manager.xclient.message_type = XInternAtom(display, "MANAGER", False);
    manager.xclient.format = 32;
    manager.xclient.data.l[0] = CurrentTime;
    manager.xclient.data.l[1] = static_cast<long>(selection);
    manager.xclient.data.l[2] = static_cast<long>(host);
    XSendEvent(display, root, False, StructureNotifyMask, &manager);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != ClientMessage || event.xclient.message_type != opcode ||
            event.xclient.data.l[1] != kRequestDock) {
            continue;
        }
        const Window icon = static_cast<Window>(event.xclient.data.l[2]);
        XReparentWindow(display, icon, host, 0, 0);
        XMapWindow(display, icon);
        XResizeWindow(display, icon, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XWindowAttributes now{};
        if (!XGetWindowAttributes(display, icon, &now)) continue;
        std::printf("docked 0x%lx\nresized %dx%d\n", icon, now.width, now.height);
        std::fflush(stdout);
    }
}
