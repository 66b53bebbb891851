"""Tests of the parts of the comparison that can go wrong quietly: reading xtrace's log, grouping
requests into ticks, reading /proc, and judging the goals. Run: python3 -m unittest discover bench/peerlib"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

from peerlib import proc, report  # noqa: E402
from peerlib.measure import Steady  # noqa: E402
from peerlib.xtrace import Request, parse, summarise  # noqa: E402

LOG = """\
2822.443 000:<: am lsb-first want 11:0 authorising with '' of length 0
2822.462 000:<:0001: 20: Request(98): QueryExtension name='BIG-REQUESTS'
2822.480 000:>:0001:32: Reply to QueryExtension: present=true(0x01) major-opcode=133
2822.480 000:<:0002:  4: BIG-REQUESTS-Request(133,0): Enable
2823.495 000:<:0301: 28: Request(62): CopyArea src-drawable=0x00200002 dst-drawable=0x00200002
2823.496 000:>:0303: Event NoExposure(14) drawable=0x00200002 minor-opcode=0x0000
2824.100 001:<:0010: 40: MIT-SHM-Request(130,3): PutImage drawable=0x00400001
2824.101 001:<:0011: 12: Request(12): ConfigureWindow window=0x00400001 stack-mode=Above
"""


class XtraceLogTest(unittest.TestCase):
    def test_only_requests_are_read_with_their_extension(self):
        requests = parse(LOG.splitlines())
        self.assertEqual([(r.time, r.extension, r.name) for r in requests],
                         [(2822.462, "", "QueryExtension"), (2822.480, "BIG-REQUESTS", "Enable"),
                          (2823.495, "", "CopyArea"), (2824.100, "MIT-SHM", "PutImage"),
                          (2824.101, "", "ConfigureWindow")])

    def test_drawing_requests(self):
        cases = [("", "PutImage", True), ("MIT-SHM", "PutImage", True), ("RENDER", "CompositeGlyphs8", True),
                 ("", "ConfigureWindow", False), ("", "Composite", False), ("BIG-REQUESTS", "Enable", False)]
        for extension, name, draws in cases:
            with self.subTest(extension=extension, name=name):
                self.assertEqual(Request(0.0, name, extension).draws(), draws)


class TickGroupingTest(unittest.TestCase):
    def requests(self, *spec):
        return [Request(t, name, "") for t, name in spec]

    def test_requests_close_together_are_one_tick(self):
        summary = summarise(self.requests((10.00, "ChangeGC"), (10.01, "PutImage"), (10.05, "ChangeGC"),
                                          (10.50, "ConfigureWindow"), (11.00, "ChangeGC"), (11.02, "CopyArea")),
                            10.0, 12.0)
        self.assertEqual((summary.requests, summary.drawing, summary.bursts, summary.drawing_bursts), (6, 2, 3, 2))
        self.assertEqual(summary.ticks(), 4)

    def test_requests_outside_the_window_are_left_out(self):
        summary = summarise(self.requests((9.99, "PutImage"), (10.2, "ChangeGC"), (12.0, "PutImage")), 10.0, 12.0)
        self.assertEqual((summary.requests, summary.drawing, summary.bursts), (1, 0, 1))

    def test_no_requests(self):
        summary = summarise([], 0.0, 5.0)
        self.assertEqual((summary.requests, summary.bursts, summary.drawing_bursts), (0, 0, 0))


class ProcTest(unittest.TestCase):
    def test_cpu_times_after_a_name_with_parentheses(self):
        # pid (comm) state ppid pgrp session tty tpgid flags minflt cminflt majflt cmajflt utime stime ...
        line = "4242 (a) 1 2 (c) S 1 4242 4242 0 -1 4194560 120 0 0 0 37 5 0 0 20 0 1 0 99 1000 50\n"
        self.assertEqual(proc.stat_cpu_ns(line), (37 + 5) * 1_000_000_000 // proc.CLOCK_TICKS)

    def test_a_running_process_with_an_odd_name(self):
        # /proc/PID/stat quotes the name in parentheses without escaping it.
        folder = tempfile.mkdtemp()
        try:
            odd = os.path.join(folder, "a) b (c")
            shutil.copy("/bin/sleep", odd)
            child = subprocess.Popen([odd, "5"])
            try:
                # Asleep in nanosleep under its new name: it has run and switched out at least once.
                for _ in range(500):
                    status = open(f"/proc/{child.pid}/status").read()
                    if "Name:\ta) b (c" in status and "State:\tS" in status:
                        break
                    time.sleep(0.01)
                usage = proc.usage(child.pid)
                rss, pss, uss = proc.memory_kib(child.pid)
            finally:
                child.kill()
                child.wait()
        finally:
            shutil.rmtree(folder)
        self.assertGreater(usage.switches, 0)
        self.assertGreater(rss, 0)
        self.assertGreater(pss, 0)
        self.assertGreater(uss, 0)
        self.assertLessEqual(uss, pss)
        self.assertLessEqual(pss, rss)

    def test_cpu_time_grows_with_work(self):
        before = proc.usage(os.getpid())
        sum(i * i for i in range(300000))
        self.assertGreater((proc.usage(os.getpid()) - before).cpu_ns, 1_000_000)


def steady(cpu_ms, rss_mib, pss_mib):
    return Steady(60, cpu_ms, cpu_ms, 0.0, 0.3, 2.0, int(rss_mib * 1024), int(pss_mib * 1024), int(pss_mib * 512))


class GoalsTest(unittest.TestCase):
    def results(self, ours, start_ms=10.0):
        return {"Quorvel": {"start_ms": start_ms, "steady": ours},
                "light": {"start_ms": 20.0, "steady": steady(0.5, 6.0, 2.0)},
                "heavy": {"start_ms": 12.0, "steady": steady(1.0, 20.0, 10.0)}}

    def verdicts(self, results, floor_us=4.0, idle=None):
        return [met for _, met in report.goals(results, floor_us, idle)]

    def test_each_goal_against_the_lightest_peer(self):
        cases = [  # cpu ms, RSS MiB, PSS MiB, start ms -> cpu/10, PSS, RSS, floor, start
            ((0.05, 3.0, 2.0, 12.0), [True, True, True, False, True]),
            ((0.04, 3.0, 2.0, 12.0), [True, True, True, True, True]),
            ((0.06, 3.0, 2.0, 12.0), [False, True, True, False, True]),
            ((0.04, 3.1, 2.1, 12.1), [True, False, False, True, False]),
        ]
        for (cpu, rss, pss, start), expected in cases:
            with self.subTest(cpu=cpu, rss=rss, pss=pss, start=start):
                self.assertEqual(self.verdicts(self.results(steady(cpu, rss, pss), start)), expected)

    def test_idle_ticks_allow_only_the_ticker(self):
        quiet = summarise([], 0.0, 55 * 0.5)
        ticker = summarise([Request(t, "PutImage", "") for t in (1.0, 5.0, 9.0, 13.0)], 0.0, 55 * 0.5)
        busy = summarise([Request(t * 0.5 + 0.1, "ConfigureWindow", "") for t in range(55)], 0.0, 55 * 0.5)
        for trace, met in ((quiet, True), (ticker, True), (busy, False)):
            with self.subTest(bursts=trace.bursts):
                self.assertEqual(self.verdicts(self.results(steady(0.04, 3, 2)), idle=trace)[-1], met)


if __name__ == "__main__":
    unittest.main()
