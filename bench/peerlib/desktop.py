"""A private display for the measurements: Xvfb with openbox, each program started in a HOME of its
own. Only processes started here are ever stopped."""

import os
import shutil
import subprocess
import tempfile
import time

from peerlib.xlib import Display

SCREEN = "1024x768x24"
POLL = 0.002


def wait_for(condition, timeout, what, poll=0.02):
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise TimeoutError(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(poll)


def stop_process(process, grace=2.0):
    """TERM, then KILL after `grace` seconds, for a process this script started."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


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
            return self
        except BaseException:
            self.stop()
            raise

    def _start_xvfb(self):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN,
                                      "-nolisten", "tcp", "-noreset"],
                                     pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            # The server writes its display number once it accepts connections.
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    raise RuntimeError("Xvfb ended before it was ready")
                number += chunk
        self.display_name = ":" + number.decode().strip()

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
                stop_process(process)
        shutil.rmtree(self.workdir, ignore_errors=True)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
