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


def steady(cpu_ms, rss_mib, pss_mib, uss_mib=0.5, xserver_ms=0.0, xserver_wakeups=0.0, seconds=60):
    return Steady(seconds, cpu_ms, cpu_ms, xserver_ms, 0.3, 2.0, int(rss_mib * 1024), int(pss_mib * 1024),
                  int(uss_mib * 1024), xserver_wakeups)


class SteadyTest(unittest.TestCase):
    def test_stretches_of_different_lengths_weigh_by_their_length(self):
        short = steady(0.2, 4.0, 1.5, 0.75, xserver_ms=0.1, xserver_wakeups=1.0, seconds=20)
        long = steady(0.5, 5.0, 2.0, 1.25, xserver_ms=0.4, xserver_wakeups=2.5, seconds=40)
        both = Steady.combined([short, long])
        self.assertEqual(both.seconds, 60)
        self.assertAlmostEqual(both.cpu_ms_per_refresh, 0.4)
        self.assertAlmostEqual(both.xserver_ms_per_refresh, 0.3)
        self.assertAlmostEqual(both.xserver_wakeups_per_second, 2.0)
        self.assertEqual((both.rss_kib, both.pss_kib, both.uss_kib), (4608, 1792, 1024))

    def test_x_server_cost_per_wakeup(self):
        # 0.1 ms a refresh for 60 s is 12 ms; 0.5 wake-ups a second for 60 s are 30: 0.4 ms each.
        self.assertAlmostEqual(steady(0.2, 4, 1, xserver_ms=0.1, xserver_wakeups=0.5).xserver_ms_per_wakeup(), 0.4)
        self.assertIsNone(steady(0.2, 4, 1, xserver_ms=0.0, xserver_wakeups=0.0).xserver_ms_per_wakeup())


def ticks_that_drew(drawing, ticks=40):
    return summarise([Request(t * 0.5 + 0.1, "PutImage", "") for t in range(drawing)], 0.0, ticks * 0.5)


class GoalsTest(unittest.TestCase):
    def results(self, ours, start_ms=10.0, trace=None):
        results = {"Quorvel": {"start_ms": start_ms, "steady": ours},
                   "xosview": {"start_ms": 20.0, "steady": steady(0.5, 6.0, 2.0)},
                   "conky": {"start_ms": 12.0, "steady": steady(0.2, 5.0, 1.0)},
                   "X floor": {"start_ms": 1.0, "steady": steady(0.01, 1.0, 0.1, xserver_ms=0.02)}}
        if trace:
            results["Quorvel"]["trace"] = trace
        return results

    def verdicts(self, results, sleeping_floor_us=200.0, idle=None):
        return {text.split(" (")[0]: met for text, met in report.goals(results, sleeping_floor_us, idle)}

    def test_each_goal_against_xosview_and_the_floors(self):
        cases = [  # cpu ms, RSS, PSS, USS MiB, start ms -> the goals missed
            ((0.25, 5.0, 1.5, 0.9, 19.0), set()),
            ((0.31, 5.0, 1.5, 0.9, 19.0), {"CPU per refresh <= 1.5 x the floor after a sleep"}),
            ((0.51, 5.0, 1.5, 0.9, 19.0), {"CPU per refresh <= xosview's", "CPU per refresh <= 1.5 x the floor after a sleep"}),
            ((0.25, 6.1, 2.1, 1.1, 21.0), {"start-to-mapped <= xosview's", "RSS <= xosview's", "PSS <= xosview's",
                                           "USS <= 1.0 MiB"}),
        ]
        for (cpu, rss, pss, uss, start), missed in cases:
            with self.subTest(cpu=cpu, rss=rss, pss=pss, uss=uss, start=start):
                verdicts = self.verdicts(self.results(steady(cpu, rss, pss, uss), start))
                self.assertEqual({text for text, met in verdicts.items() if not met}, missed)
                self.assertEqual(len(verdicts), 6, "no X server goal without a trace")

    def test_x_server_against_the_x_floor_for_the_ticks_that_drew(self):
        # The X floor costs 0.02 ms a changed tick; Quorvel drew in 10 of 40 ticks: 0.005 ms, 1.5x is 0.0075.
        goal = "X server per refresh <= 1.5 x the X floor for the ticks that drew"
        for xserver_ms, met in ((0.007, True), (0.008, False)):
            with self.subTest(xserver_ms=xserver_ms):
                results = self.results(steady(0.25, 5, 1.5, xserver_ms=xserver_ms), trace=ticks_that_drew(10))
                self.assertEqual(self.verdicts(results)[goal], met)

    def test_a_sparser_x_floor_is_no_peer_and_each_program_that_drew_has_a_cost_per_drawing_tick(self):
        results = self.results(steady(0.25, 5, 1.5, xserver_ms=0.1), trace=ticks_that_drew(10))
        # Lighter than every monitor on every column: it must not become the reference.
        results["X floor 2 s"] = {"start_ms": 1.0, "steady": steady(0.001, 0.5, 0.05, xserver_ms=0.05),
                                  "trace": ticks_that_drew(10)}
        results["conky"]["trace"] = ticks_that_drew(0)
        verdicts = self.verdicts(results)
        self.assertIn("CPU per refresh <= xosview's", verdicts)
        self.assertNotIn("X floor 2 s", report.ratios(results, 10.0))
        # 0.1 ms per refresh over 40 ticks, 10 of which drew: 0.4 ms per tick that drew.
        self.assertEqual(report.xserver_per_drawing_tick(results),
                         "X server ms per tick that drew: Quorvel 0.400, X floor 2 s 0.200")

    def test_x_server_per_wakeup_for_each_program_that_woke_it(self):
        results = self.results(steady(0.25, 5, 1.5, xserver_ms=0.1, xserver_wakeups=0.5))
        results["X floor 2 s"] = {"steady": steady(0.001, 0.5, 0.05, xserver_ms=0.05, xserver_wakeups=0.5)}
        self.assertEqual(report.xserver_per_wakeup(results),
                         "X server ms per wake-up (wake-ups a second): Quorvel 0.400 (0.50/s), X floor 2 s 0.200 (0.50/s)")

    def test_without_xosview_each_column_takes_the_lightest_peer(self):
        results = self.results(steady(0.21, 4.9, 1.1))
        del results["xosview"]
        verdicts = self.verdicts(results)
        self.assertFalse(verdicts["CPU per refresh <= the lightest peer's"])
        self.assertTrue(verdicts["RSS <= the lightest peer's"])
        self.assertFalse(verdicts["PSS <= the lightest peer's"])

    def test_idle_ticks_allow_only_the_ticker(self):
        quiet = summarise([], 0.0, 55 * 0.5)
        ticker = summarise([Request(t, "PutImage", "") for t in (1.0, 5.0, 9.0, 13.0)], 0.0, 55 * 0.5)
        busy = summarise([Request(t * 0.5 + 0.1, "ConfigureWindow", "") for t in range(55)], 0.0, 55 * 0.5)
        for trace, met in ((quiet, True), (ticker, True), (busy, False)):
            with self.subTest(bursts=trace.bursts):
                goal = "no X requests in ticks where nothing shown changed"
                self.assertEqual(self.verdicts(self.results(steady(0.04, 3, 2)), idle=trace)[goal], met)


if __name__ == "__main__":
    unittest.main()
