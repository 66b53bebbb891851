"""A private display for the measurements: Xvfb with openbox, each program started in a HOME of its
own. Only processes started here are ever stopped."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from peerlib.xlib import Display

# The tests' own way to start a private X server serves here too.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                                "tests", "e2e"))
from xserver import start_xvfb, stop_process, wait_for  # noqa: E402,F401  (re-exported for the scripts)

SCREEN = (1024, 768)
POLL = 0.002


class Desktop:
    def __init__(self):
        self.workdir = tempfile.mkdtemp(prefix="quorvel-peers-")
        self.xvfb = None
        self.wm = None
        self.display_name = None
        self.display = None

    def start(self):
        try:
            self._start_xvfb()
            self.display = Display(self.display_name)
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(self.home("openbox")),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       start_new_session=True)
            wait_for(self.display.window_manager_ready, 10, "openbox")
            self._wait_until_windows_are_managed()
            return self
        except BaseException:
            self.stop()
            raise

    def _wait_until_windows_are_managed(self):
        # openbox names itself before it handles map requests, and a window mapped in between stays
        # unmapped: a program that maps its window at once would never be seen. A probe window,
        # mapped again until it shows, proves that the requests are handled.
        probe = self.display.create_window()
        try:
            def shown():
                self.display.map_window(probe)
                return self.display.viewable(probe)
            wait_for(shown, 10, "openbox to map a window", poll=0.05)
        finally:
            self.display.destroy_window(probe)

    def _start_xvfb(self):
        self.xvfb, self.display_name = start_xvfb(*SCREEN)

    def home(self, name):
        """A throwaway HOME for one program, with its XDG folders inside."""
        path = os.path.join(self.workdir, name)
        for sub in ("", ".config", ".cache", "runtime"):
            os.makedirs(os.path.join(path, sub), mode=0o700, exist_ok=True)
        return path

    def env(self, home, display=None):
        env = {key: value for key, value in os.environ.items()
               if not key.startswith(("XDG_", "DBUS_", "XAUTHORITY", "QUORVEL_", "SESSION_MANAGER"))}
        env.update(DISPLAY=display or self.display_name, HOME=home,
                   XDG_CONFIG_HOME=os.path.join(home, ".config"), XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_RUNTIME_DIR=os.path.join(home, "runtime"), NO_AT_BRIDGE="1")
        return env

    def wait_mapped(self, pattern, timeout=20.0, process=None):
        """Polls until a window named like `pattern` is viewable; returns the monotonic time it was seen."""
        def mapped():
            if process is not None and process.poll() is not None:
                raise RuntimeError(f"{process.args[0]} ended with status {process.returncode} before it mapped")
            return self.display.viewable_window_named(pattern)
        wait_for(mapped, timeout, f"a window named /{pattern}/", poll=POLL)
        return time.monotonic()

    def wait_unmapped(self, pattern, timeout=10.0):
        wait_for(lambda: not self.display.viewable_window_named(pattern), timeout,
                 f"the window /{pattern}/ to go away")

    def stop(self):
        if self.display:
            self.display.close()
            self.display = None
        for process in (self.wm, self.xvfb):
            if process:
                stop_process(process, grace=2.0)
        shutil.rmtree(self.workdir, ignore_errors=True)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
