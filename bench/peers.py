#!/usr/bin/env python3
"""Whole-process cost of Quorvel beside conky, GKrellM and xosview, each running alone on one private
Xvfb display with openbox, each set up to show free memory, swap and / every half second.

For every program: start-to-mapped time (median of several starts, found by polling the window),
CPU per 0.5 s refresh and the X server's CPU per refresh over two steady stretches, RSS and PSS 30 s
after the start, wake-ups (context switches) per second, and its X requests per refresh counted
through xtrace; the programs take turns, so that a drifting machine favours none. Then the floor
(reading /proc/meminfo once and statvfs on each mounted block device), the ratios of Quorvel to each
peer and the goals. Usually started through bench/peers.sh."""

import argparse
import json
import os
import signal
import subprocess
import sys
import tempfile
import time
from dataclasses import asdict

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from peerlib import proc, report  # noqa: E402
from peerlib.desktop import Desktop  # noqa: E402
from peerlib.measure import Runner, median_ms  # noqa: E402
from peerlib.programs import Quorvel, XFloor, peers  # noqa: E402
from peerlib.sysroot import make_frozen_sysroot, remove_sysroot  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(HERE)


def log(text):
    print(text, file=sys.stderr, flush=True)


def parse_args():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--quorvel", default=os.path.join(REPO, "build", "quorvel"),
                        help="the Quorvel binary to measure (default: build/quorvel)")
    parser.add_argument("--only", default="",
                        help="comma-separated program names (Quorvel,conky,GKrellM,xosview,X floor,X floor 2 s)")
    parser.add_argument("--starts", type=int, default=5, help="timed starts per program (median taken)")
    parser.add_argument("--seconds", type=float, default=60,
                        help="length of the steady CPU measurement, in two stretches of half as long")
    parser.add_argument("--settle", type=float, default=5, help="seconds after the start before measuring")
    parser.add_argument("--memory-at", type=float, default=30, help="seconds after the start to read RSS/PSS")
    parser.add_argument("--trace-seconds", type=float, default=20, help="seconds of X requests to count (0: none)")
    parser.add_argument("--idle-seconds", type=float, default=30,
                        help="seconds of Quorvel on a frozen machine to count idle-tick requests (0: none)")
    parser.add_argument("--json", help="also write the figures to this file")
    return parser.parse_args()


def build_floor(workdir):
    binary = os.path.join(workdir, "floor")
    subprocess.run(["cc", "-O2", "-std=c11", "-o", binary, os.path.join(HERE, "floor.c")], check=True)
    return binary


def measure_floor(binary, sleeping_refreshes):
    """Microseconds of CPU per refresh of the bare readings: back to back, and after a 0.5 s sleep."""
    def run(*args):
        return float(subprocess.run([binary, *args], capture_output=True, text=True, check=True).stdout.split()[1])
    return run("20000"), run(str(sleeping_refreshes), "500")


def build_xfloor(workdir):
    binary = os.path.join(workdir, "xfloor")
    subprocess.run(["cc", "-O2", "-std=c11", "-o", binary, os.path.join(HERE, "xfloor.c"), "-lX11"], check=True)
    return binary


def selected_programs(args, workdir):
    xfloor = build_xfloor(workdir)
    programs = [Quorvel(os.path.abspath(args.quorvel))] + peers() + [XFloor(xfloor), XFloor(xfloor, 2000)]
    if args.only:
        wanted = {name.strip().lower() for name in args.only.split(",")}
        programs = [p for p in programs if p.name.lower() in wanted]
    return programs


def measure_programs(runner, programs, args):
    """{name: {"start_ms", "start_ms_all", "steady", "trace"}}. Starts and steady stretches are
    spread over the run so that every program meets the machine in the same states."""
    for program in programs:
        log(f"{program.name}: {program.setup}")
    results = {program.name: {} for program in programs}
    log("starts, one of each program a round")
    for name, times in runner.startup_times(programs, args.starts).items():
        results[name]["start_ms"], results[name]["start_ms_all"] = median_ms(times), [t * 1000 for t in times]
    for name, steady in runner.steady_in_passes(programs, args.seconds, args.settle, args.memory_at).items():
        results[name]["steady"] = steady
    if args.trace_seconds > 0:
        for program in programs:
            log(f"  {program.name}: X requests for {args.trace_seconds:.0f} s")
            results[program.name]["trace"] = runner.x_requests(program, args.trace_seconds, settle=3)
    return results


def measure_idle_ticks(runner, binary, seconds, args):
    """Quorvel where nothing shown changes: its X requests, and its CPU per tick over `seconds`."""
    sysroot = make_frozen_sysroot()
    try:
        program = Quorvel(binary, sysroot)
        log(f"Quorvel on a frozen machine: X requests for {seconds:.0f} s, then CPU for {args.seconds:.0f} s")
        trace = runner.x_requests(program, seconds, settle=3)
        steady = runner.steady(program, args.seconds, args.settle, args.memory_at)
        return trace, steady
    finally:
        remove_sysroot(sysroot)


def to_json(results, floor_us, sleeping_floor_us, idle, idle_steady, heading):
    def plain(value):
        if hasattr(value, "names"):
            data = asdict(value)
            data["names"] = dict(value.names)
            return data
        return asdict(value) if hasattr(value, "__dataclass_fields__") else value
    return {"heading": heading, "floor_us": floor_us, "sleeping_floor_us": sleeping_floor_us,
            "idle_ticks": plain(idle) if idle else None,
            "idle_steady": plain(idle_steady) if idle_steady else None,
            "programs": {name: {k: plain(v) for k, v in r.items()} for name, r in results.items()}}


def main():
    args = parse_args()
    workdir = tempfile.TemporaryDirectory(prefix="quorvel-peers-")
    programs = selected_programs(args, workdir.name)
    if any(isinstance(p, Quorvel) for p in programs) and not os.access(args.quorvel, os.X_OK):
        log(f"no Quorvel binary at {args.quorvel}; build it or pass --quorvel PATH (or leave it out with --only)")
        return 2
    # TERM and HUP end the run the way Ctrl-C does, so everything started is stopped.
    for signum in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(signum, lambda *_: sys.exit(130))

    load_before = proc.load_average()
    heading = f"{time.strftime('%Y-%m-%d')}, {proc.machine_description()}"
    idle, idle_steady = None, None
    # The floor before and after the programs, the mean of both taken: like the programs' own
    # figures, it then covers the whole run of a machine that drifts.
    floor_binary = build_floor(workdir.name)
    floors = []

    def floor_now():
        log("floor: the bare readings, back to back and for 20 s at 0.5 s intervals")
        floors.append(measure_floor(floor_binary, 40))
        log(f"floor: {floors[-1][0]:.2f} us per refresh, {floors[-1][1]:.1f} us after a sleep")

    floor_now()
    with Desktop() as desktop:
        runner = Runner(desktop, log)
        results = measure_programs(runner, programs, args)
        if args.idle_seconds > 0 and any(isinstance(p, Quorvel) for p in programs):
            idle, idle_steady = measure_idle_ticks(runner, os.path.abspath(args.quorvel), args.idle_seconds, args)
    floor_now()
    floor_us, sleeping_floor_us = (sum(values) / len(floors) for values in zip(*floors))
    load_after = proc.load_average()

    print(f"Measured {heading}; load average {load_before:.1f} before, {load_after:.1f} after")
    for program in programs:
        print(f"  {program.name}: {program.setup}")
    print()
    print(report.table(results, floor_us, sleeping_floor_us))
    print()
    for name, r in results.items():
        trace = r.get("trace")
        if trace:
            top = ", ".join(f"{n} {c}" for n, c in trace.names.most_common(5))
            print(f"X requests of {name}: {trace.requests} in {trace.ticks():.0f} ticks, "
                  f"{trace.bursts} ticks with traffic; most: {top}")
    if idle:
        print(f"Idle ticks of Quorvel on a frozen machine: {report.idle_text(idle)}")
        print(f"  CPU {idle_steady.cpu_ms_per_refresh * 1000:.1f} us per tick, X server "
              f"{idle_steady.xserver_ms_per_refresh * 1000:.1f} us per tick above idle, "
              f"{idle_steady.wakeups_per_second:.1f} wake-ups/s")
    for line in (report.xserver_per_drawing_tick(results), report.xserver_per_wakeup(results)):
        if line:
            print(line)
    ratios = report.ratios(results, floor_us, sleeping_floor_us)
    if ratios:
        print()
        print(ratios)
    checks = report.goals(results, sleeping_floor_us, idle)
    if checks:
        print()
        for text, met in checks:
            print(f"  {'met   ' if met else 'MISSED'} {text}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump(to_json(results, floor_us, sleeping_floor_us, idle, idle_steady, heading), f, indent=2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
