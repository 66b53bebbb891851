#!/usr/bin/env python3
"""Instructions per refresh tick of a running Quorvel, counted by callgrind, which repeats to the
instruction where CPU times wobble with the machine's load.

Starts Quorvel under callgrind on a private Xvfb display with openbox, with instrumentation off
during start-up; switches it on for the given seconds of steady running, dumps, and prints the
instructions per 0.5 s tick with the functions that cost most (inclusive and exclusive).

    bench/profile_ticks.py [--quorvel build-bench/quorvel] [--seconds 20] [--frozen] [--keep DIR]

--frozen runs it on a copy of this machine's memory figures and one disk on a RAM file system, so
that nothing shown changes: what remains is the cost of an idle tick. --falling runs it on the same
copy with the available memory falling by 2 MiB every half second: every tick shows a new figure, the
same way on every run, which the live machine does not."""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from peerlib.desktop import Desktop, stop_process  # noqa: E402
from peerlib.programs import Quorvel  # noqa: E402
from peerlib.sysroot import available_kib, make_frozen_sysroot, remove_sysroot, set_available_kib  # noqa: E402

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def callgrind_control(pid, *options):
    subprocess.run(["callgrind_control", *options, str(pid)], check=True, stdout=subprocess.DEVNULL)


def annotate(path, inclusive):
    args = ["callgrind_annotate", "--threshold=99"] + (["--inclusive=yes"] if inclusive else []) + [path]
    return subprocess.run(args, capture_output=True, text=True, check=True).stdout


def total_instructions(annotation):
    match = re.search(r"^\s*([\d,]+)\s+\(100\.0%\)\s+PROGRAM TOTALS", annotation, re.M) or \
        re.search(r"^\s*([\d,]+)\s+PROGRAM TOTALS", annotation, re.M)
    return int(match.group(1).replace(",", "")) if match else 0


def top_lines(annotation, count):
    rows = [line for line in annotation.splitlines() if re.match(r"^\s*[\d,]+ \(\s*[\d.]+%\)\s+\S", line)
            and "PROGRAM TOTALS" not in line]
    return rows[:count]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--quorvel", default=os.path.join(REPO, "build", "quorvel"))
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--frozen", action="store_true", help="nothing shown changes")
    parser.add_argument("--falling", action="store_true", help="the free memory falls 2 MiB every tick")
    parser.add_argument("--top", type=int, default=25, help="functions to list")
    parser.add_argument("--keep", help="copy the callgrind output into this folder")
    args = parser.parse_args()
    binary = os.path.abspath(args.quorvel)
    if not os.access(binary, os.X_OK):
        print(f"no Quorvel binary at {binary}", file=sys.stderr)
        return 2

    sysroot = make_frozen_sysroot() if args.frozen or args.falling else None
    stop_falling = threading.Event()
    if args.falling:
        def fall():
            kib = available_kib(sysroot)
            while not stop_falling.wait(0.5):
                kib = max(0, kib - 2048)
                set_available_kib(sysroot, kib)
        threading.Thread(target=fall, daemon=True).start()
    outdir = tempfile.mkdtemp(prefix="quorvel-callgrind-")
    program = Quorvel(binary, sysroot)
    try:
        with Desktop() as desktop:
            home = desktop.home("Quorvel")
            env = desktop.env(home)
            env.update(program.extra_env())
            process = subprocess.Popen(["valgrind", "--tool=callgrind", "--instr-atstart=no",
                                        f"--callgrind-out-file={outdir}/callgrind.out", binary],
                                       env=env, stdout=subprocess.DEVNULL,
                                       stderr=open(os.path.join(outdir, "valgrind.log"), "wb"),
                                       start_new_session=True)
            try:
                desktop.wait_mapped(program.window, timeout=120, process=process)
                time.sleep(3)
                callgrind_control(process.pid, "--instr=on")
                start = time.monotonic()
                time.sleep(args.seconds)
                callgrind_control(process.pid, "--dump=ticks")
                seconds = time.monotonic() - start
            finally:
                stop_process(process, grace=10)
        dumps = sorted(glob.glob(os.path.join(outdir, "callgrind.out.*")))
        if not dumps:
            print("callgrind wrote no dump", file=sys.stderr)
            return 1
        exclusive, inclusive = annotate(dumps[0], False), annotate(dumps[0], True)
        ticks = seconds / 0.5
        total = total_instructions(exclusive)
        where = "falling memory" if args.falling else "frozen machine" if args.frozen else "this machine"
        print(f"{where}: {total:,} instructions in {ticks:.0f} ticks, "
              f"{total / ticks:,.0f} per tick")
        print("\nInclusive:")
        print("\n".join(top_lines(inclusive, args.top)))
        print("\nExclusive:")
        print("\n".join(top_lines(exclusive, args.top)))
        if args.keep:
            os.makedirs(args.keep, exist_ok=True)
            for path in dumps:
                shutil.copy(path, args.keep)
        return 0
    finally:
        stop_falling.set()
        shutil.rmtree(outdir, ignore_errors=True)
        if sysroot:
            remove_sysroot(sysroot)


if __name__ == "__main__":
    sys.exit(main())
