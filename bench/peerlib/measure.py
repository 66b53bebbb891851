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
    xserver_wakeups_per_second: float = 0.0  # the X server's context switches while the program ran

    @staticmethod
    def combined(parts):
        """One figure for measurements of the same program in several stretches: rates weighted by
        each stretch's length, memory the mean of the readings."""
        total = sum(p.seconds for p in parts)

        def rate(field):
            return sum(getattr(p, field) * p.seconds for p in parts) / total

        def memory(field):
            return round(sum(getattr(p, field) for p in parts) / len(parts))

        return Steady(total, rate("cpu_ms_per_refresh"), rate("cpu_ticks_ms_per_refresh"),
                      rate("xserver_ms_per_refresh"), rate("xserver_idle_ms_per_refresh"),
                      rate("wakeups_per_second"), memory("rss_kib"), memory("pss_kib"), memory("uss_kib"),
                      rate("xserver_wakeups_per_second"))

    def xserver_ms_per_wakeup(self):
        """The X server's CPU each time it woke up while the program ran (its idle figure taken off),
        or None if it never woke."""
        wakeups = self.xserver_wakeups_per_second * self.seconds
        return self.xserver_ms_per_refresh * self.seconds / REFRESH / wakeups if wakeups else None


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

    def startup_times(self, programs, starts):
        """Seconds from exec to a viewable main window, {name: times}, for `starts` starts of each
        program after one warm-up start of each. The programs take turns, one start each per round,
        so that a machine that is slower early in the run, or late, slows them all alike."""
        times = {program.name: [] for program in programs}
        for attempt in range(starts + 1):
            for program in programs:
                begun = time.monotonic()
                process = self._start(program)
                try:
                    seen = self.desktop.wait_mapped(program.window, process=process)
                finally:
                    self._stop(program, process)
                if attempt:
                    times[program.name].append(seen - begun)
                self.log(f"  {program.name} start {attempt or 'warm-up'}: {(seen - begun) * 1000:.1f} ms")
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
                      spent.switches / elapsed, *memory, x_spent.switches / elapsed)

    def steady_in_passes(self, programs, seconds, settle, memory_at):
        """steady() of each program over `seconds` in all, split into two passes, the second in the
        opposite order: a machine that drifts over the run favours no program. {name: Steady}."""
        passes = {program.name: [] for program in programs}
        for order in (programs, programs[::-1]):
            for program in order:
                self.log(f"  {program.name}: steady for {seconds / 2:.0f} s")
                passes[program.name].append(self.steady(program, seconds / 2, settle, memory_at))
        return {name: Steady.combined(parts) for name, parts in passes.items()}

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
