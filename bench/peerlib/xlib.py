"""The few Xlib calls the measurements need, through ctypes: find a top-level window by its name
and tell whether it is on the screen. Cheap enough to poll every couple of milliseconds."""

import ctypes
import re

IS_VIEWABLE = 2
ANY_PROPERTY_TYPE = 0


class _WindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


_ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


def _load():
    lib = ctypes.CDLL("libX11.so.6")
    signatures = {
        "XOpenDisplay": (ctypes.c_void_p, [ctypes.c_char_p]),
        "XCloseDisplay": (ctypes.c_int, [ctypes.c_void_p]),
        "XDefaultRootWindow": (ctypes.c_ulong, [ctypes.c_void_p]),
        "XInternAtom": (ctypes.c_ulong, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]),
        "XGetWindowProperty": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                              ctypes.c_long, ctypes.c_int, ctypes.c_ulong,
                                              ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int),
                                              ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_ulong),
                                              ctypes.POINTER(ctypes.c_void_p)]),
        "XGetWindowAttributes": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong,
                                                ctypes.POINTER(_WindowAttributes)]),
        "XQueryTree": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                      ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p),
                                      ctypes.POINTER(ctypes.c_uint)]),
        "XFree": (ctypes.c_int, [ctypes.c_void_p]),
        "XCreateSimpleWindow": (ctypes.c_ulong, [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                                 ctypes.c_uint, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong,
                                                 ctypes.c_ulong]),
        "XMapWindow": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong]),
        "XDestroyWindow": (ctypes.c_int, [ctypes.c_void_p, ctypes.c_ulong]),
        "XFlush": (ctypes.c_int, [ctypes.c_void_p]),
        "XSetErrorHandler": (ctypes.c_void_p, [_ERROR_HANDLER]),
    }
    for name, (restype, argtypes) in signatures.items():
        function = getattr(lib, name)
        function.restype, function.argtypes = restype, argtypes
    return lib


class Display:
    """One connection to a display, kept open while the measurements poll it."""

    _lib = None
    # Windows vanish between listing and asking; the default handler would end the process.
    _ignore_errors = _ERROR_HANDLER(lambda display, event: 0)

    def __init__(self, name):
        if Display._lib is None:
            Display._lib = _load()
            Display._lib.XSetErrorHandler(Display._ignore_errors)
        self.lib = Display._lib
        self.dpy = self.lib.XOpenDisplay(name.encode())
        if not self.dpy:
            raise RuntimeError(f"cannot open display {name}")
        self.root = self.lib.XDefaultRootWindow(self.dpy)
        self._atoms = {}

    def close(self):
        if self.dpy:
            self.lib.XCloseDisplay(self.dpy)
            self.dpy = None

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self.lib.XInternAtom(self.dpy, name.encode(), 0)
        return self._atoms[name]

    def property(self, window, name):
        """(format, raw bytes) of a window property, or None when it is not set."""
        kind, fmt = ctypes.c_ulong(), ctypes.c_int()
        count, after, data = ctypes.c_ulong(), ctypes.c_ulong(), ctypes.c_void_p()
        status = self.lib.XGetWindowProperty(self.dpy, window, self.atom(name), 0, 65536, 0, ANY_PROPERTY_TYPE,
                                             ctypes.byref(kind), ctypes.byref(fmt), ctypes.byref(count),
                                             ctypes.byref(after), ctypes.byref(data))
        if status != 0 or not data.value:
            return None
        try:
            # Xlib hands 32-bit items back as longs.
            size = {8: 1, 16: ctypes.sizeof(ctypes.c_short), 32: ctypes.sizeof(ctypes.c_long)}[fmt.value]
            return fmt.value, ctypes.string_at(data.value, size * count.value)
        finally:
            self.lib.XFree(data)

    def window_list(self, window, name):
        found = self.property(window, name)
        if not found or found[0] != 32:
            return []
        raw = found[1]
        step = ctypes.sizeof(ctypes.c_long)
        return [int.from_bytes(raw[i:i + step], "little") for i in range(0, len(raw), step)]

    def name(self, window):
        for prop in ("_NET_WM_NAME", "WM_NAME"):
            found = self.property(window, prop)
            if found and found[0] == 8:
                return found[1].decode("utf-8", "replace")
        return ""

    def viewable(self, window):
        attributes = _WindowAttributes()
        if not self.lib.XGetWindowAttributes(self.dpy, window, ctypes.byref(attributes)):
            return False
        return attributes.map_state == IS_VIEWABLE

    def top_level_windows(self):
        """Managed clients and the root's own children (override-redirect windows are not managed)."""
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.c_void_p(), ctypes.c_uint()
        windows = self.window_list(self.root, "_NET_CLIENT_LIST")
        if self.lib.XQueryTree(self.dpy, self.root, ctypes.byref(root), ctypes.byref(parent),
                               ctypes.byref(children), ctypes.byref(count)) and children.value:
            array = ctypes.cast(children, ctypes.POINTER(ctypes.c_ulong))
            windows += [array[i] for i in range(count.value)]
            self.lib.XFree(children)
        return windows

    def viewable_window_named(self, pattern):
        """The first viewable top-level window whose name matches `pattern`, or 0."""
        regex = re.compile(pattern)
        for window in self.top_level_windows():
            if regex.search(self.name(window)) and self.viewable(window):
                return window
        return 0

    def create_window(self):
        """A small unmapped top-level window, for probing the window manager."""
        return self.lib.XCreateSimpleWindow(self.dpy, self.root, 0, 0, 10, 10, 0, 0, 0)

    def map_window(self, window):
        self.lib.XMapWindow(self.dpy, window)
        self.lib.XFlush(self.dpy)

    def destroy_window(self, window):
        self.lib.XDestroyWindow(self.dpy, window)
        self.lib.XFlush(self.dpy)

    def window_manager_ready(self):
        # The property on the window it names says the window manager is up, not a stale one.
        ids = self.window_list(self.root, "_NET_SUPPORTING_WM_CHECK")
        return bool(ids) and self.window_list(ids[0], "_NET_SUPPORTING_WM_CHECK")[:1] == ids[:1]
