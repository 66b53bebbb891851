"""The session bus failing the program: a bus that accepts the connection and never answers, a
bus daemon that is stopped, and one that is restarted. The refresh goes on through all of them,
TERM ends the program at once, the tray icon docks by XEmbed while no watcher can be reached, and
goes back to the watcher of a bus that comes back."""

import os
import re
import signal
import socket
import sys
import threading
import time
from unittest import mock

import harness
from program_window import ProgramTest
from refresh_ticks import RefreshTicks

WATCHER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sni_watcher.py")
PERIOD = 0.5          # the program's refresh period
LONGEST_STOP = 0.25   # what the refresh may stop for on a loaded test machine (sanitizers, 2 cores)


class SilentBus:
    """A socket at a bus address that takes every connection and never says a word."""

    def __init__(self, path):
        self.path = path
        self.server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.server.bind(path)
        self.server.listen(16)
        self.accepted = []
        self.thread = threading.Thread(target=self._accept, daemon=True)
        self.thread.start()

    def _accept(self):
        while True:
            try:
                connection, _ = self.server.accept()
            except OSError:
                return
            self.accepted.append(connection)

    def close(self):
        self.server.shutdown(socket.SHUT_RDWR)
        self.server.close()
        self.thread.join(5)
        for connection in self.accepted:
            connection.close()
        os.unlink(self.path)


class SessionBusFaultTest(ProgramTest):
    def setUp(self):
        super().setUp()
        self.buses = []

    def tearDown(self):
        super().tearDown()
        for bus in self.buses:
            # A stopped daemon would not hear TERM.
            bus.send_signal(signal.SIGCONT)
            self.desktop._stop(bus)
        self.desktop.session_bus = None

    def start_bus(self):
        """A bus daemon at the same path each time; the programs started from now on are given the
        path without the daemon's guid, as a session's bus address is, so a daemon restarted there
        is the same bus to them."""
        address = self.desktop.start_session_bus()
        self.desktop.session_bus = re.sub(r",guid=[0-9a-f]+", "", address)
        self.buses.append(self.desktop.processes[-1])
        return self.buses[-1]

    def start_watcher(self):
        watcher = self.desktop.run([sys.executable, WATCHER])
        self.started.append(watcher)
        watcher.wait_line("^ready$")
        return watcher

    def assert_refresh_and_term_unhindered(self):
        ticks = RefreshTicks(os.path.join(self.machine, "proc", "meminfo"))
        self.addCleanup(ticks.close)
        # The sanitizer build's leak scan at exit takes up to a second of its own on a loaded machine;
        # what is measured here is the program's way to its end.
        options = os.environ.get("ASAN_OPTIONS", "")
        with mock.patch.dict(os.environ, {"ASAN_OPTIONS": f"{options}:detect_leaks=0".lstrip(":")}):
            program = self.launch()
        # The bus is opened once the window has mapped, and answered within a second or never.
        # A window in which the refresh must not stop:
        mapped = time.monotonic()
        harness.stays(program.running, 3.0, "the program running")
        watched = time.monotonic()
        gap = ticks.longest_gap(mapped, watched)
        self.assertLess(gap, PERIOD + LONGEST_STOP, f"the refresh stopped for {gap - PERIOD:.2f} s")
        # No watcher has answered: the icon docks by XEmbed.
        self.wait_docked()
        program.process.send_signal(signal.SIGTERM)
        asked = time.monotonic()
        self.assertEqual(program.wait_exit(5), 0, program.errors[-5:])
        self.assertLess(time.monotonic() - asked, 1.0)

    def test_a_bus_that_accepts_and_never_answers(self):
        silent = SilentBus(os.path.join(self.desktop.runtime, "silent-bus"))
        self.addCleanup(silent.close)
        self.desktop.session_bus = f"unix:path={silent.path}"
        self.assert_refresh_and_term_unhindered()
        self.assertTrue(silent.accepted, "the program never connected")

    def test_a_stopped_bus_daemon(self):
        self.start_bus().send_signal(signal.SIGSTOP)
        self.assert_refresh_and_term_unhindered()

    def test_a_restarted_bus_gets_the_item_again(self):
        bus = self.start_bus()
        watcher = self.start_watcher()
        program, _ = self.start()
        watcher.wait_line(r"^registered ", timeout=10)
        self.assertIsNone(self.docked_icon())

        # The daemon goes, and the watcher with it: the icon docks by XEmbed.
        self.desktop._stop(bus)
        self.buses.remove(bus)
        watcher.stop()
        self.wait_docked()

        self.start_bus()
        watcher = self.start_watcher()
        watcher.wait_line(r"^registered ", timeout=10)
        harness.wait_for(lambda: self.docked_icon() is None, 3, "the XEmbed icon to go")
        self.assertTrue(program.running())


if __name__ == "__main__":
    harness.main()
