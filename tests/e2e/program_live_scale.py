"""The desktop's scale changes while the program runs: a settings daemon (this test, through Xlib)
publishes Xft/DPI 96, then 192. The window doubles where it is, at once, and takes its clicks where
it is now drawn."""

import ctypes
import os
import struct

import harness
import program_window
from program_window import FULL, HIDE_BUTTON


class XClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessageEvent), ("pad", ctypes.c_long * 24)]


CLIENT_MESSAGE = 33
STRUCTURE_NOTIFY_MASK = 1 << 17
PROP_MODE_REPLACE = 0


class SettingsDaemon:
    """Owns _XSETTINGS_S0 on the display and publishes one setting, Xft/DPI, as settings daemons do."""

    def __init__(self, display_name):
        self.xlib = ctypes.CDLL("libX11.so.6")
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        self.xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        self.xlib.XCreateSimpleWindow.restype = ctypes.c_ulong
        self.xlib.XCreateSimpleWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
            [ctypes.c_uint] * 3 + [ctypes.c_ulong] * 2
        self.xlib.XInternAtom.restype = ctypes.c_ulong
        self.xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.xlib.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                              ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
        self.xlib.XSetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
        self.xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                         ctypes.POINTER(XEvent)]
        self.xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.display = self.xlib.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError("cannot open " + display_name)
        self.root = self.xlib.XDefaultRootWindow(self.display)
        self.window = self.xlib.XCreateSimpleWindow(self.display, self.root, 0, 0, 1, 1, 0, 0, 0)
        self.settings = self.xlib.XInternAtom(self.display, b"_XSETTINGS_SETTINGS", 0)
        self.serial = 0

    def publish(self, dpi):
        """Xft/DPI in 1024ths, little endian."""
        self.serial += 1
        name = b"Xft/DPI"
        data = struct.pack("<B3xII", 0, self.serial, 1)
        data += struct.pack("<BxH", 0, len(name)) + name + b"\0" * (-len(name) % 4)
        data += struct.pack("<Ii", 0, dpi * 1024)
        self.xlib.XChangeProperty(self.display, self.window, self.settings, self.settings, 8, PROP_MODE_REPLACE,
                                  data, len(data))
        self.xlib.XSync(self.display, 0)

    def take_over(self):
        """Owns the selection and announces it on the root window (MANAGER)."""
        selection = self.xlib.XInternAtom(self.display, b"_XSETTINGS_S0", 0)
        self.xlib.XSetSelectionOwner(self.display, selection, self.window, 0)
        event = XEvent()
        event.xclient.type = CLIENT_MESSAGE
        event.xclient.window = self.root
        event.xclient.message_type = self.xlib.XInternAtom(self.display, b"MANAGER", 0)
        event.xclient.format = 32
        event.xclient.data[0] = 0
        event.xclient.data[1] = selection
        event.xclient.data[2] = self.window
        self.xlib.XSendEvent(self.display, self.root, 0, STRUCTURE_NOTIFY_MASK, ctypes.byref(event))
        self.xlib.XSync(self.display, 0)

    def close(self):
        self.xlib.XCloseDisplay(self.display)


class LiveScaleTest(program_window.ProgramTest):
    def setUp(self):
        super().setUp()
        # Only the desktop's density decides here.
        for variable in ("QUORVEL_SCALE", "GDK_SCALE"):
            os.environ.pop(variable, None)

    def test_the_window_doubles_in_place_when_the_desktop_doubles_its_density(self):
        daemon = SettingsDaemon(self.desktop.env()["DISPLAY"])
        self.addCleanup(daemon.close)
        daemon.publish(96)
        daemon.take_over()
        _, window = self.start(FULL)

        daemon.publish(192)
        doubled = harness.Geometry(2 * FULL.x, 2 * FULL.y, 2 * FULL.width, 2 * FULL.height)
        self.desktop.wait_geometry(window, doubled)

        # "_" where it is drawn now, at twice its size.
        self.click_on(window, (2 * HIDE_BUTTON[0] + 1, 2 * HIDE_BUTTON[1] + 1))
        harness.wait_for(lambda: not self.desktop.viewable(window), 3, "the window hidden")


if __name__ == "__main__":
    harness.main()
