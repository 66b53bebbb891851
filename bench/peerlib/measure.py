"""The measurements of one program running alone on the private display."""

import os
import statistics
import subprocess
import time
from dataclasses import dataclass

from peerlib import proc
from peerlib.desktop import stop_process
from peerlib.xtrace import Proxy, summarise

REFRESH = 0.5


@dataclass
class Steady:
    seconds: float
    cpu_ms_per_refresh: float
    cpu_ticks_ms_per_refresh: float   # the coarse /proc/PID/stat figure, as a cross-check
    xserver_ms_per_refresh: float     # above its idle figure, measured just before
    xserver_idle_ms_per_refresh: float
    wakeups_per_second: float
    rss_kib: int
    pss_kib: int
    uss_kib: int


class Runner:
    """Starts one program at a time on `desktop`, in its own HOME, and stops only what it started."""

    def __init__(self, desktop, log):
        self.desktop = desktop
        self.log = log

    def _start(self, program, display=None):
        home = self.desktop.home(program.name)
        program.prepare(home)
        env = self.desktop.env(home, display)
        env.update(program.extra_env())
        errors = open(os.path.join(home, "stderr.log"), "ab")
        try:
            return subprocess.Popen(program.command(home), env=env, stdout=subprocess.DEVNULL, stderr=errors,
                                    start_new_session=True)
        finally:
            errors.close()

    def _stop(self, program, process):
        stop_process(process)
        # The next start must not find the last one's window (or a single-instance lock) still there.
        self.desktop.wait_unmapped(program.window)

    def startup_times(self, program, starts):
        """Seconds from exec to a viewable main window, for `starts` starts after one warm-up start."""
        times = []
        for attempt in range(starts + 1):
            begun = time.monotonic()
            process = self._start(program)
            try:
                seen = self.desktop.wait_mapped(program.window, process=process)
            finally:
                self._stop(program, process)
            if attempt:
                times.append(seen - begun)
            self.log(f"  start {attempt or 'warm-up'}: {(seen - begun) * 1000:.1f} ms")
            time.sleep(0.3)
        return times

    def xserver_idle_ms_per_refresh(self, seconds):
        before = proc.usage(self.desktop.xvfb.pid)
        time.sleep(seconds)
        spent = proc.usage(self.desktop.xvfb.pid) - before
        return spent.cpu_ns / 1e6 / (seconds / REFRESH)

    def steady(self, program, seconds, settle, memory_at, xserver_baseline=10.0):
        """CPU, X server CPU and wake-ups over `seconds` after `settle`; memory `memory_at` s after start.
        The X server's own idle CPU, which drifts, is measured just before and taken off its figure."""
        xserver_idle = self.xserver_idle_ms_per_refresh(xserver_baseline)
        begun = time.monotonic()
        process = self._start(program)
        try:
            self.desktop.wait_mapped(program.window, process=process)
            time.sleep(max(0.0, begun + settle - time.monotonic()))
            window_start = time.monotonic()
            before, x_before = proc.usage(process.pid), proc.usage(self.desktop.xvfb.pid)
            window_end = window_start + seconds
            after = x_after = memory = None
            while after is None or memory is None:
                now = time.monotonic()
                if after is None and now >= window_end:
                    after, x_after = proc.usage(process.pid), proc.usage(self.desktop.xvfb.pid)
                    elapsed = now - window_start
                if memory is None and now >= begun + memory_at:
                    memory = proc.memory_kib(process.pid)
                if process.poll() is not None:
                    raise RuntimeError(f"{program.name} ended with status {process.returncode} while measured")
                pending = [t for t, done in ((window_end, after), (begun + memory_at, memory)) if done is None]
                if pending:
                    time.sleep(max(0.0, min(min(pending) - time.monotonic(), 1.0)))
        finally:
            self._stop(program, process)
        spent, x_spent = after - before, x_after - x_before
        refreshes = elapsed / REFRESH
        return Steady(elapsed, spent.cpu_ns / 1e6 / refreshes, spent.cpu_ticks_ns / 1e6 / refreshes,
                      x_spent.cpu_ns / 1e6 / refreshes - xserver_idle, xserver_idle,
                      spent.switches / elapsed, *memory)

    def x_requests(self, program, seconds, settle):
        """The program's X requests over `seconds`, counted through an xtrace proxy."""
        log_path = os.path.join(self.desktop.home(program.name), "xtrace.log")
        proxy = Proxy(self.desktop.display_name, log_path, self.desktop.env(self.desktop.home("xtrace")))
        try:
            process = self._start(program, display=proxy.name)
            try:
                self.desktop.wait_mapped(program.window, process=process)
                time.sleep(settle)
                start = time.monotonic()
                time.sleep(seconds)
                end = time.monotonic()
            finally:
                self._stop(program, process)
        finally:
            proxy.stop()
        return summarise(proxy.requests(), start, end)


def median_ms(times):
    return statistics.median(times) * 1000
