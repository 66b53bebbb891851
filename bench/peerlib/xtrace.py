"""Counting a program's X requests: the program talks to the display through the xtrace proxy, whose
log (one line per request, with CLOCK_MONOTONIC time stamps) is read back and split into ticks."""

import os
import re
import subprocess
from collections import Counter
from dataclasses import dataclass, field

from peerlib.desktop import stop_process, wait_for

# Requests that put pixels on the screen, core protocol and the extensions the programs use.
CORE_DRAWING = {"PutImage", "CopyArea", "CopyPlane", "PolyPoint", "PolyLine", "PolySegment", "PolyRectangle",
                "PolyArc", "FillPoly", "PolyFillRectangle", "PolyFillArc", "PolyText8", "PolyText16",
                "ImageText8", "ImageText16", "ClearArea"}
EXTENSION_DRAWING = {"PutImage", "Composite", "CompositeGlyphs8", "CompositeGlyphs16", "CompositeGlyphs32",
                     "FillRectangles", "Trapezoids", "Triangles", "TriStrip", "TriFan", "SwapBuffers", "Pixmap"}

# "2823.495 000:<:0301: 28: Request(62): CopyArea ..." or "... MIT-SHM-Request(130,3): PutImage ..."
_REQUEST = re.compile(r"^(\d+\.\d+) \d+:<:[0-9a-f]+:\s*\d+: (?:([A-Za-z0-9_-]+)-)?Request\(\d+(?:,\d+)?\): (\S+)")

# Requests closer together than this belong to the same tick's burst.
BURST_GAP = 0.1


@dataclass
class Request:
    time: float
    name: str
    extension: str

    def draws(self):
        return self.name in (EXTENSION_DRAWING if self.extension else CORE_DRAWING)


@dataclass
class TraceSummary:
    seconds: float
    requests: int
    drawing: int
    bursts: int              # groups of requests, at most one a tick for a program that works per tick
    drawing_bursts: int      # bursts with at least one drawing request
    names: Counter = field(default_factory=Counter)

    def ticks(self, interval=0.5):
        return self.seconds / interval


def parse(lines):
    requests = []
    for line in lines:
        match = _REQUEST.match(line)
        if match:
            requests.append(Request(float(match.group(1)), match.group(3), match.group(2) or ""))
    return requests


def summarise(requests, start, end):
    """The requests made in [start, end), grouped into bursts."""
    inside = sorted((r for r in requests if start <= r.time < end), key=lambda r: r.time)
    bursts, drawing_bursts = 0, 0
    previous, burst_draws = None, False
    for request in inside:
        if previous is None or request.time - previous > BURST_GAP:
            bursts += 1
            drawing_bursts += burst_draws
            burst_draws = False
        burst_draws = burst_draws or request.draws()
        previous = request.time
    drawing_bursts += burst_draws
    names = Counter(("" if not r.extension else r.extension + ":") + r.name for r in inside)
    return TraceSummary(end - start, len(inside), sum(r.draws() for r in inside), bursts, drawing_bursts, names)


def free_display_number(first=90):
    for number in range(first, first + 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            return number
    raise RuntimeError("no free display number for xtrace")


class Proxy:
    """An xtrace proxy in front of the real display, kept open for any number of clients."""

    def __init__(self, real_display, log_path, env):
        self.number = free_display_number()
        self.name = f":{self.number}"
        self.log_path = log_path
        self.process = subprocess.Popen(["xtrace", "-n", "-k", "--monotonic-timestamps", "-d", real_display,
                                         "-D", self.name, "-o", log_path], env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        start_new_session=True)
        socket = f"/tmp/.X11-unix/X{self.number}"
        wait_for(lambda: os.path.exists(socket) or self.process.poll() is not None, 10, "xtrace's socket")
        if self.process.poll() is not None:
            raise RuntimeError(f"xtrace ended with status {self.process.returncode}")

    def stop(self):
        stop_process(self.process)

    def requests(self):
        with open(self.log_path, errors="replace") as f:
            return parse(f)
