"""End-to-end harness: a private X display with a window manager and a tray host, the program
under test, and the helpers the tests use to drive it (xdotool) and to check it (xprop, xwininfo,
screenshots read with ImageMagick).

The program under test is the backend probe (--probe) or, with --binary or QUORVEL_E2E_BINARY,
the real program. With QUORVEL_E2E_TRACE=1 in its environment it prints one line per observable
event on stdout; the tests read "tray 0x0201", "dblclick", "menu CLOSE1" and "broadcast received".

Every process it starts runs in its own temporary HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and
XDG_RUNTIME_DIR on its own display, so several runs can share a machine; it stops only the
processes it started.
"""

import argparse
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

import xserver

POLL = 0.02                # geometry and property polling interval
DOUBLE_CLICK_GAP = 0.6     # more than the double-click time, left between test cases
SCREEN = (1024, 768)
CONVERT = "/usr/bin/convert"
IMPORT = "/usr/bin/import"

options = argparse.Namespace(setup="fluxbox", probe=None, binary=None, tray_probe=None, incomplete_sdbus=None,
                             xembed_host=None)


def wait_for(condition, timeout, what):
    """Polls `condition` until it returns a true value; fails the test after `timeout` seconds."""
    return xserver.wait_for(condition, timeout, what, POLL)


def stays(condition, seconds, what):
    """A window in which something must not happen: polls `condition` for `seconds` and fails the
    test the first time it is false, saying that `what` did not hold."""
    deadline = time.monotonic() + seconds
    while True:
        if not condition():
            raise AssertionError(f"{what} did not hold")
        if time.monotonic() >= deadline:
            return
        time.sleep(POLL)


class _Xlib:
    """The few Xlib calls no command-line tool offers: selection owners."""

    def __init__(self):
        self.lib = ctypes.CDLL("libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XGetSelectionOwner.restype = ctypes.c_ulong
        self.lib.XGetSelectionOwner.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.lib.XCloseDisplay.argtypes = [ctypes.c_void_p]

    def move_resize_request(self, display, window, x, y):
        """Asks the window manager, as a pager does, to move `window` (_NET_MOVERESIZE_WINDOW with
        north-west gravity, x and y given)."""
        north_west, x_and_y, from_pager = 1, (1 << 8) | (1 << 9), 2 << 12
        self._root_message(display, window, b"_NET_MOVERESIZE_WINDOW", [north_west | x_and_y | from_pager, x, y, 0, 0])

    def close_request(self, display, window):
        """Asks the window manager, as a panel's close does, to close `window` (_NET_CLOSE_WINDOW):
        it sends the window WM_DELETE_WINDOW."""
        from_pager = 2
        self._root_message(display, window, b"_NET_CLOSE_WINDOW", [0, from_pager, 0, 0, 0])

    def _root_message(self, display, window, message_type, data):
        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                        ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                        ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]
        dpy = self.lib.XOpenDisplay(display.encode())
        if not dpy:
            raise AssertionError(f"cannot open {display}")
        try:
            self.lib.XDefaultRootWindow.restype = ctypes.c_ulong
            self.lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
            self.lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                            ctypes.c_void_p]
            self.lib.XFlush.argtypes = [ctypes.c_void_p]
            event = ClientMessage()
            event.type = 33  # ClientMessage
            event.window = window
            event.message_type = self.lib.XInternAtom(dpy, message_type, 0)
            event.format = 32
            event.data[:] = data
            substructure = (1 << 19) | (1 << 20)
            self.lib.XSendEvent(dpy, self.lib.XDefaultRootWindow(dpy), 0, substructure, ctypes.byref(event))
            self.lib.XFlush(dpy)
        finally:
            self.lib.XCloseDisplay(dpy)

    def selection_owner(self, display, selection):
        dpy = self.lib.XOpenDisplay(display.encode())
        if not dpy:
            return 0
        try:
            atom = self.lib.XInternAtom(dpy, selection.encode(), 0)
            return self.lib.XGetSelectionOwner(dpy, atom)
        finally:
            self.lib.XCloseDisplay(dpy)


_xlib = _Xlib()


class Program:
    """A started process whose stdout lines are collected as they come."""

    def __init__(self, args, env):
        self.args = args
        self.process = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                        text=True, start_new_session=True)
        self.lines = []
        self.errors = []
        self._lock = threading.Lock()
        self._readers = [threading.Thread(target=self._read, args=(self.process.stdout, self.lines), daemon=True),
                         threading.Thread(target=self._read, args=(self.process.stderr, self.errors), daemon=True)]
        for reader in self._readers:
            reader.start()

    def _read(self, stream, into):
        for line in stream:
            with self._lock:
                into.append(line.rstrip("\n"))

    def output(self):
        with self._lock:
            return list(self.lines)

    def wait_line(self, pattern, timeout=5.0, after=0):
        """The first output line from index `after` on that matches `pattern` (a regex)."""
        regex = re.compile(pattern)

        def found():
            for line in self.output()[after:]:
                if regex.search(line):
                    return line
            return None
        return wait_for(found, timeout, f"output line /{pattern}/ from {os.path.basename(self.args[0])}; "
                                         f"got {self.output()[after:]} stderr {self.errors[-5:]}")

    def count(self, pattern):
        regex = re.compile(pattern)
        return sum(1 for line in self.output() if regex.search(line))

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            return None

    def stop(self, grace=1.0):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
            if self.wait_exit(grace) is None:
                self.process.kill()
                self.process.wait()
        for reader in self._readers:
            reader.join(timeout=1)
        self.process.stdout.close()
        self.process.stderr.close()


class Geometry:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height

    def __eq__(self, other):
        return (self.x, self.y, self.width, self.height) == (other.x, other.y, other.width, other.height)

    def __repr__(self):
        return f"Geometry({self.x}, {self.y}, {self.width}, {self.height})"

    def centre(self):
        return self.x + self.width // 2, self.y + self.height // 2


class Screenshot:
    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        """0xRRGGBB at screen position (x, y)."""
        i = (y * self.width + x) * 3
        r, g, b = self.rgb[i:i + 3]
        return r << 16 | g << 8 | b


class Desktop:
    """A private display with a window manager ("fluxbox", "openbox", "i3", "awesome" floating,
    "awesome_tile" or "bare") and, unless told otherwise, the set-up's tray host."""

    def __init__(self, setup, tray=True):
        self.setup = setup
        self.with_tray = tray
        self.processes = []
        self.tray = None
        self.wm = None
        self.xvfb = None
        self.home = tempfile.mkdtemp(prefix="quorvel-e2e-")
        self.runtime = os.path.join(self.home, "runtime")
        os.makedirs(self.runtime, mode=0o700)
        self.display = None
        self.size = SCREEN         # the screen's size, for screenshots
        self.session_bus = None    # the address of the private session bus, once started

    # --- start and stop -------------------------------------------------------------------
    def start(self):
        try:
            self._start_xvfb()
            if self.setup == "fluxbox":
                self._start_fluxbox()
            elif self.setup == "openbox":
                self._start_openbox()
                if self.with_tray:
                    self.start_tray()
            elif self.setup == "i3":
                self._start_i3()
            elif self.setup in ("awesome", "awesome_tile"):
                self._start_awesome()
            return self
        except BaseException:
            self.stop()
            raise

    def env(self):
        env = dict(os.environ)
        env.update(DISPLAY=self.display, HOME=self.home, XDG_CONFIG_HOME=os.path.join(self.home, ".config"),
                   XDG_CACHE_HOME=os.path.join(self.home, ".cache"), XDG_RUNTIME_DIR=self.runtime,
                   QUORVEL_E2E_TRACE="1")
        env.pop("XAUTHORITY", None)
        # Never the developer's own session bus: only the private one a test starts, if any.
        env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        if self.session_bus:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.session_bus
        return env

    def _start_xvfb(self):
        self.xvfb, self.display = xserver.start_xvfb(*SCREEN)

    def _fluxbox_files(self):
        tools = "iconbar, systemtray, clock" if self.with_tray else "iconbar, clock"
        folder = os.path.join(self.home, ".fluxbox")
        os.makedirs(folder, exist_ok=True)
        files = {
            "init": "session.screen0.toolbar.visible: true\n"
                    f"session.screen0.toolbar.tools: {tools}\n"
                    "session.screen0.toolbar.placement: BottomCenter\n"
                    "session.screen0.toolbar.widthPercent: 100\n"
                    "session.screen0.focusNewWindows: true\n"
                    "session.screen0.workspaces: 1\n"
                    f"session.styleOverlay: {folder}/overlay\n"
                    f"session.keyFile: {folder}/keys\n"
                    f"session.appsFile: {folder}/apps\n"
                    f"session.menuFile: {folder}/menu\n",
            "overlay": "background: none\n",
            # Fluxbox's own default binding, which an empty keys file would drop.
            "keys": "OnWindow Mod1 Mouse1 :StartMoving\n", "apps": "", "menu": "[begin] (fluxbox)\n[end]\n",
            "startup": "", "windowmenu": "",
        }
        for name, text in files.items():
            with open(os.path.join(folder, name), "w") as f:
                f.write(text)
        return folder

    def _start_fluxbox(self):
        folder = self._fluxbox_files()
        self.wm = self._spawn(["fluxbox", "-rc", os.path.join(folder, "init")])
        self._wait_wm()
        if self.with_tray:
            self.tray = self.wm
            self.wait_tray_host()

    def _start_openbox(self):
        self.wm = self._spawn(["openbox", "--sm-disable"])
        self._wait_wm()

    def _i3_config(self):
        """i3's own default configuration, without what it starts besides itself (the first-run
        wizard, the status line, applets) and, unless asked for, without the bar and its tray."""
        lines = []
        with open("/etc/i3/config") as f:
            for line in f:
                if line.lstrip().startswith(("exec", "status_command")):
                    continue
                lines.append(line)
        text = "".join(lines)
        if not self.with_tray:
            text = text[:text.index("\nbar {")] + "\n"
        path = os.path.join(self.home, ".config", "i3", "config")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        return path

    def _start_i3(self):
        self.wm = self._spawn(["i3", "-c", self._i3_config()])
        self._wait_wm()
        if self.with_tray:
            self.tray = self.wm
            self.wait_tray_host()

    def _awesome_config(self):
        """awesome's own default configuration (which decorates every normal window with a title
        bar and a border, its first layout floating); with "awesome_tile" the tags start tiled."""
        with open("/etc/xdg/awesome/rc.lua") as f:
            text = f.read()
        if self.setup == "awesome_tile":
            first_layout = ", s, awful.layout.layouts[1])"
            if first_layout not in text:
                raise RuntimeError("awesome's default configuration no longer names its first layout")
            text = text.replace(first_layout, ", s, awful.layout.suit.tile)")
        path = os.path.join(self.home, ".config", "awesome", "rc.lua")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        return path

    def _start_awesome(self):
        self.wm = self._spawn(["awesome", "-c", self._awesome_config()])
        self._wait_wm()
        if self.with_tray:
            # Its bar's tray.
            self.tray = self.wm
            self.wait_tray_host()

    def start_tray(self):
        """Starts the set-up's tray host: fluxbox's own (with fluxbox) or trayer."""
        if self.setup == "fluxbox" and self.with_tray:
            self._start_fluxbox()
            return
        self.tray = self._spawn(["trayer", "--edge", "bottom", "--align", "right", "--widthtype", "pixel",
                                 "--width", "120", "--heighttype", "pixel", "--height", "24",
                                 "--SetDockType", "true", "--transparent", "false", "--tint", "0x404040"])
        self.wait_tray_host()

    def stop_tray(self):
        """Stops the tray host (fluxbox's own tray goes with fluxbox)."""
        if self.tray:
            self._stop(self.tray)
            self.tray = None
            wait_for(lambda: not self.tray_host(), 5, "the tray selection to be released")

    def start_session_bus(self):
        """A private session bus for the programs started from now on; returns its address."""
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--nopidfile", "--print-address=1",
                                f"--address=unix:path={os.path.join(self.runtime, 'test-bus')}"],
                               env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                               start_new_session=True)
        self.processes.append(bus)
        # The daemon prints its address once it listens.
        self.session_bus = bus.stdout.readline().strip()
        bus.stdout.close()
        if not self.session_bus:
            raise RuntimeError("dbus-daemon did not start")
        return self.session_bus

    def override_redirect(self, window):
        return "Override Redirect State: yes" in self.tool("xwininfo", "-id", str(window), check=False)

    def _spawn(self, args):
        process = subprocess.Popen(args, env=self.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        self.processes.append(process)
        return process

    def _wait_wm(self):
        def supporting():
            ids = self.root_property_ids("_NET_SUPPORTING_WM_CHECK")
            if not ids:
                return False
            # The property on the window it names says the window manager is up, not a stale one.
            return self.window_property_ids(ids[0], "_NET_SUPPORTING_WM_CHECK") == ids[:1]
        wait_for(supporting, 10, "the window manager")

    def tray_host(self):
        return _xlib.selection_owner(self.display, "_NET_SYSTEM_TRAY_S0")

    def wait_tray_host(self):
        return wait_for(self.tray_host, 10, "a tray host to own _NET_SYSTEM_TRAY_S0")

    def _stop(self, process, grace=1.0):
        xserver.stop_process(process, grace)
        if process in self.processes:
            self.processes.remove(process)

    def kill_server(self):
        self.xvfb.kill()
        self.xvfb.wait()

    def stop(self):
        for process in reversed(self.processes[:]):
            self._stop(process)
        if self.xvfb and self.xvfb.poll() is None:
            self._stop(self.xvfb)
        shutil.rmtree(self.home, ignore_errors=True)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # --- the program -------------------------------------------------------------------------
    def run(self, args):
        return Program(args, self.env())

    # --- looking ----------------------------------------------------------------------------
    def tool(self, *args, check=True):
        result = subprocess.run(list(args), env=self.env(), capture_output=True, text=True, timeout=10)
        if check and result.returncode != 0:
            raise AssertionError(f"{args} failed: {result.stderr.strip()}")
        return result.stdout

    def search(self, *criteria):
        """Window ids matching xdotool search criteria (e.g. "--name", "^Quorvel$")."""
        out = self.tool("xdotool", "search", *criteria, check=False)
        return [int(line) for line in out.split()]

    def wait_window(self, *criteria, timeout=5):
        return wait_for(lambda: (self.search(*criteria) or [None])[0], timeout, f"a window {criteria}")

    def geometry(self, window):
        out = self.tool("xwininfo", "-id", str(window), check=False)
        if "Absolute upper-left X" not in out:
            return None
        field = lambda name: int(re.search(rf"{name}:\s+(-?\d+)", out).group(1))
        return Geometry(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"), field("Height"))

    def move_by_window_manager(self, window, x, y):
        """The window manager moves `window` at another client's request, as pagers and taskbars
        ask it to."""
        _xlib.move_resize_request(self.display, window, x, y)

    def close_by_window_manager(self, window):
        """The window manager closes `window` as its close button, Alt+F4 or a panel's close does."""
        _xlib.close_request(self.display, window)

    def viewable(self, window):
        return "IsViewable" in self.tool("xwininfo", "-id", str(window), check=False)

    def wait_geometry(self, window, expected, timeout=3):
        """Waits for the final geometry, not the map: window managers place in several steps."""
        last = [None]

        def matches():
            last[0] = self.geometry(window)
            return last[0] == expected
        try:
            wait_for(matches, timeout, f"geometry {expected}")
        except AssertionError:
            raise AssertionError(f"window {window:#x} has {last[0]}, expected {expected}") from None

    def prop(self, window, name):
        return self.tool("xprop", "-id", str(window), name, check=False)

    def root_prop(self, name):
        return self.tool("xprop", "-root", name, check=False)

    def root_property_ids(self, name):
        return [int(x, 16) for x in re.findall(r"0x[0-9a-f]+", self.root_prop(name))]

    def window_property_ids(self, window, name):
        return [int(x, 16) for x in re.findall(r"0x[0-9a-f]+", self.prop(window, name))]

    def cardinals(self, window, name):
        out = self.prop(window, name)
        if "=" not in out:
            return None
        return [int(x) for x in re.findall(r"-?\d+", out.split("=", 1)[1])]

    def focused_window(self):
        """The window with the keyboard focus (X's view) and the window manager's active window."""
        focus = int(self.tool("xdotool", "getwindowfocus", "-f", check=False).strip() or 0)
        active = self.root_property_ids("_NET_ACTIVE_WINDOW")
        return focus, (active[0] if active else 0)

    def stacking(self):
        return self.root_property_ids("_NET_CLIENT_LIST_STACKING")

    def parent_chain(self, window):
        """Window ids from `window` up to the root."""
        chain = [window]
        while True:
            out = self.tool("xwininfo", "-children", "-id", str(chain[-1]), check=False)
            match = re.search(r"Parent window id: (0x[0-9a-f]+)", out)
            if not match:
                return chain
            parent = int(match.group(1), 16)
            chain.append(parent)
            if "(the root window)" in out.split("Parent window id:")[1].split("\n")[0]:
                return chain

    def screenshot(self):
        with tempfile.NamedTemporaryFile(suffix=".png") as shot:
            self.tool(IMPORT, "-window", "root", shot.name)
            raw = subprocess.run([CONVERT, shot.name, "-depth", "8", "rgb:-"], capture_output=True,
                                 check=True, timeout=20).stdout
        return Screenshot(self.size[0], self.size[1], raw)

    # --- doing ------------------------------------------------------------------------------
    def xdotool(self, *args):
        self.tool("xdotool", *[str(a) for a in args])

    def move_pointer(self, x, y):
        self.xdotool("mousemove", x, y)

    def click(self, x, y, button=1):
        self.xdotool("mousemove", x, y, "click", button)

    def drag(self, start, end, button=1, steps=8):
        """Press at `start`, move in steps to `end`, release there."""
        self.xdotool("mousemove", start[0], start[1], "mousedown", button)
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            self.xdotool("mousemove", x, y)
            time.sleep(0.01)
        self.xdotool("mouseup", button)


class ProgramUnderTest:
    """What a test needs to know of the binary: how to start it and its main window's name."""

    def __init__(self):
        self.binary = options.binary or options.probe
        self.is_probe = not options.binary
        self.window_name = "^Quorvel by Orvanek$"
        self.position = (349, 107)
        # The probe's own size; the program's depends on the machine's drives.
        self.size = (140, 120) if self.is_probe else None
        self.tray_name = "^Quorvel probe$" if self.is_probe else "^Quorvel by Orvanek :"

    def start(self, desktop, *args):
        return desktop.run([self.binary, *args])


class DesktopTest(unittest.TestCase):
    """One desktop per test file; a fresh program per test, more than a double-click time apart."""
    tray = True
    desktop = None

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop(options.setup, tray=cls.tray).start()
        cls.program = ProgramUnderTest()

    @classmethod
    def tearDownClass(cls):
        if cls.desktop:
            cls.desktop.stop()

    def setUp(self):
        time.sleep(DOUBLE_CLICK_GAP)
        self.started = []

    def tearDown(self):
        for program in self.started:
            program.stop()

    def launch(self, *args, wait_ready=True):
        program = self.program.start(self.desktop, *args)
        self.started.append(program)
        if wait_ready and self.program.is_probe:
            program.wait_line("^ready$", timeout=10)
        elif wait_ready:
            self.main_window(timeout=10)
        return program

    def launch_other_window(self):
        """An ordinary focusable window of another program ("Other", white, 300x220 at 300,80)."""
        program = self.desktop.run([options.probe, "--plain"])
        self.started.append(program)
        program.wait_line("^ready$", timeout=10)
        return self.desktop.wait_window("--name", "^Other$")

    def main_window(self, timeout=5):
        # The application's hidden windows carry the same title; the main window is the visible one.
        return self.desktop.wait_window("--onlyvisible", "--name", self.program.window_name, timeout=timeout)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--setup", choices=["fluxbox", "openbox", "i3", "awesome", "awesome_tile"],
                        default="fluxbox")
    parser.add_argument("--probe", help="the backend probe program")
    parser.add_argument("--binary", help="the program under test (default: the probe)")
    parser.add_argument("--tray-probe", help="the tray icon component's probe, for tests that need both")
    parser.add_argument("--incomplete-sdbus", help="a folder with a libsystemd.so.0 that lacks most of sd-bus")
    parser.add_argument("--xembed-host", help="the tray host that resizes icons at will (probe/xembed_host.cpp)")
    known, rest = parser.parse_known_args()
    options.setup, options.probe, options.tray_probe = known.setup, known.probe, known.tray_probe
    options.incomplete_sdbus = known.incomplete_sdbus
    options.xembed_host = known.xembed_host
    options.binary = known.binary or os.environ.get("QUORVEL_E2E_BINARY")
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
