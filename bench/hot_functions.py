#!/usr/bin/env python3
"""Writes cmake/hot-functions.txt: the functions of the program that run when it starts (caches
already written, as on every start but the first) and while it refreshes, on the desktops a user is
likely to have: no tray, an XEmbed tray, a StatusNotifierItem host.

Optimised Linux builds link these functions first, next to each other. The kernel maps a program's
code into memory a 64 KiB window at a time, around each page that runs; with the functions that run
in a few windows of their own, the windows holding only the code of rarer paths (the options dialog,
errors, the first start, the other tray protocols) stay out of memory.

    bench/hot_functions.py [--quorvel build-bench/quorvel --quorvel build-release/quorvel] [--seconds 8]

Give it the Release builds of both compilers (the names of a compiler's own copies of a function
differ) after changing what the start or a refresh does. A function missing from the list still
works; it only costs the memory of one more window while it runs. It needs the Python the
end-to-end tests use (/usr/bin/python3, with its D-Bus module)."""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # keep the source tree clean
REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))

import harness  # noqa: E402

WINDOW = "^Quorvel by Orvanek$"
WATCHER = os.path.join(REPO, "tests", "e2e", "sni_watcher.py")
OUTPUT = os.path.join(REPO, "cmake", "hot-functions.txt")
HEADER = """\
# The functions that run on every refresh and at a normal start, one mangled name a line; optimised
# Linux builds link them first, in this order (cmake/HotFunctions.cmake). Made by
# bench/hot_functions.py from callgrind runs on three desktops: no tray, an XEmbed tray, a
# StatusNotifierItem host.
"""


def program_env(desktop):
    env = desktop.env()
    env.pop("QUORVEL_E2E_TRACE", None)  # the tests' trace lines are no part of a normal run
    # Most sessions set no XDG folders: the program finds its settings and caches from HOME, which
    # the desktop already points to the run's own folder.
    env.pop("XDG_CONFIG_HOME", None)
    env.pop("XDG_CACHE_HOME", None)
    return env


def wait_mapped(desktop, process):
    def mapped():
        if process.poll() is not None:
            raise RuntimeError(f"the program exited with status {process.returncode}")
        return desktop.search("--onlyvisible", "--name", WINDOW)
    harness.wait_for(mapped, 120, "the main window")


def stop(process):
    process.terminate()
    try:
        process.wait(timeout=20)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def executed_functions(dump, binary):
    """The names of the functions of `binary` that a callgrind dump counts instructions for."""
    names, objects, found = {}, {}, set()
    current_object = None

    def resolve(table, field):
        match = re.match(r"\((\d+)\)(?: (.*))?$", field)
        if not match:
            return field
        if match.group(2) is not None:
            table[match.group(1)] = match.group(2)
        return table.get(match.group(1), "")

    with open(dump, errors="replace") as f:
        for line in f:
            if line.startswith("ob="):
                current_object = resolve(objects, line[3:].rstrip("\n"))
            elif line.startswith("cob="):
                resolve(objects, line[4:].rstrip("\n"))
            elif line.startswith("fn="):
                name = resolve(names, line[3:].rstrip("\n"))
                if os.path.realpath(current_object or "") == binary:
                    found.add(name)
            elif line.startswith("cfn="):
                resolve(names, line[4:].rstrip("\n"))
    return found


# valgrind hides some instruction sets from the program, which then runs a fallback instead of the
# code a real processor runs: fallback (part of a name) -> what runs natively (part of a name).
NATIVE_INSTEAD = {"Sha256BlocksPortable": "BlocksWithShaInstructions"}


def dump(process, name):
    subprocess.run(["callgrind_control", f"--dump={name}", str(process.pid)], check=True, stdout=subprocess.DEVNULL)


def with_aliases(names, binary):
    """`names`, what runs natively in place of their fallbacks, and every other name of the same
    functions: a compiler may emit one body for two names (a class's complete and base
    constructors) in the section of only one of them."""
    at = {}
    nm = subprocess.run(["nm", "--defined-only", binary], capture_output=True, text=True, check=True).stdout
    for line in nm.splitlines():
        fields = line.split()
        if len(fields) == 3 and fields[1] in "tTwW":
            at.setdefault(fields[0], []).append(fields[2])
    names_at = {name: address for address, aliases in at.items() for name in aliases}
    names = set(names)
    for fallback, native in NATIVE_INSTEAD.items():
        if any(fallback in name for name in names):
            names |= {name for name in names_at if native in name}
    return {alias for name in names if name in names_at for alias in at[names_at[name]]}


def profile(binary, setup, seconds, outdir):
    """Starts the program once (it writes its caches), then again under callgrind; returns the
    functions that ran in the second start or in `seconds` of refreshes after it, and those that ran
    in the refreshes."""
    desktop = harness.Desktop("fluxbox" if setup == "xembed" else "openbox", tray=setup == "xembed")
    desktop.start()
    try:
        if setup == "sni":
            desktop.start_session_bus()
            watcher = desktop.run([sys.executable, WATCHER])
            watcher.wait_line("^ready$")
        env = program_env(desktop)
        first = subprocess.Popen([binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_mapped(desktop, first)
        time.sleep(1.5)
        stop(first)
        out = os.path.join(outdir, f"{setup}.out")
        process = subprocess.Popen(["valgrind", "--tool=callgrind", "--demangle=no", f"--callgrind-out-file={out}",
                                    binary], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            wait_mapped(desktop, process)
            # Each dump counts what ran since the one before: the start, then the refreshes.
            time.sleep(2)
            dump(process, "started")
            time.sleep(seconds)
            dump(process, "refreshing")
        finally:
            stop(process)
        dumps = sorted(glob.glob(out + ".*"), key=lambda path: int(path.rsplit(".", 1)[1]))
        if len(dumps) < 2:
            raise RuntimeError(f"callgrind wrote no dump for the {setup} desktop")
        refreshing = executed_functions(dumps[1], binary)
        return executed_functions(dumps[0], binary) | refreshing, refreshing
    finally:
        desktop.stop()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--quorvel", action="append", help="a Release build (again for another one)")
    parser.add_argument("--seconds", type=float, default=8)
    args = parser.parse_args()
    binaries = [os.path.realpath(path) for path in args.quorvel or [os.path.join(REPO, "build-bench", "quorvel")]]
    for binary in binaries:
        if not os.access(binary, os.X_OK):
            print(f"no Quorvel binary at {binary}", file=sys.stderr)
            return 2
    outdir = tempfile.mkdtemp(prefix="quorvel-hot-")
    try:
        hot, refreshing = set(), set()
        for binary in binaries:
            ran, refreshed = set(), set()
            for setup in ("plain", "xembed", "sni"):
                found, found_refreshing = profile(binary, setup, args.seconds, outdir)
                print(f"{os.path.relpath(binary, REPO)}, {setup}: {len(found)} functions ran, "
                      f"{len(found_refreshing)} of them while refreshing", file=sys.stderr)
                ran |= found
                refreshed |= found_refreshing
            hot |= with_aliases(ran, binary)
            refreshing |= with_aliases(refreshed, binary)
    finally:
        shutil.rmtree(outdir, ignore_errors=True)
    with open(OUTPUT, "w") as f:
        f.write(HEADER)
        f.write("# Every refresh, first: the code a refresh runs lies on as few pages as it can.\n")
        f.writelines(name + "\n" for name in sorted(refreshing))
        f.write("# The start.\n")
        f.writelines(name + "\n" for name in sorted(hot - refreshing))
    print(f"{len(hot)} functions in {os.path.relpath(OUTPUT, REPO)}", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
