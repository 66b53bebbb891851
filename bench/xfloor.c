/* What any program showing a changing figure must cost the X server: a 130 x 20 window, and every
 * 0.5 s the smallest request that changes one pixel of it (one PolyPoint, alternating between two
 * colours), flushed at once. Measured by bench/peers.py as the "X floor" row; with a longer period
 * (the "X floor 2 s" row) it shows what the server costs when it is woken less often.
 *
 *   xfloor [ms]   runs until killed, changing the pixel every ms milliseconds (500);
 *                 its window is named "xfloor" */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static long long now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (long long)t.tv_sec * 1000 + t.tv_nsec / 1000000;
}

int main(int argc, char** argv) {
    const long long period = argc > 1 ? atoll(argv[1]) : 500;
    if (period <= 0) {
        fprintf(stderr, "xfloor: the period is a number of milliseconds\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display) {
        fprintf(stderr, "xfloor: cannot open the display\n");
        return 1;
    }
    int screen = DefaultScreen(display);
    Window window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 130, 20, 0,
                                        BlackPixel(display, screen), BlackPixel(display, screen));
    XStoreName(display, window, "xfloor");
    XMapWindow(display, window);
    GC colours[2];
    colours[0] = XCreateGC(display, window, 0, NULL);
    colours[1] = XCreateGC(display, window, 0, NULL);
    XSetForeground(display, colours[0], WhitePixel(display, screen));
    XSetForeground(display, colours[1], BlackPixel(display, screen));
    XFlush(display);

    struct pollfd connection = {ConnectionNumber(display), POLLIN, 0};
    long long next = now_ms() + period;
    for (unsigned tick = 0;; ++tick) {
        for (long long left; (left = next - now_ms()) > 0;) {
            if (poll(&connection, 1, (int)left) > 0) {
                if (connection.revents & (POLLHUP | POLLERR)) return 0;
                while (XPending(display)) {
                    XEvent event;
                    XNextEvent(display, &event);
                }
            }
        }
        next += period;
        XDrawPoint(display, window, colours[tick & 1], 65, 10);
        XFlush(display);
    }
}
