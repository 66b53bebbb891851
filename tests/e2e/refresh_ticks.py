"""The program's refreshes as another process sees them: each one reads the machine's
/proc/meminfo, so the reads of that file (inotify) are its ticks. A test asks for the longest gap
between them over a stretch: the refresh stopped for that long, less the refresh period.

The ticks are taken in a process of their own, whose clock readings do not wait for a test that is
busy building a large call."""

import ctypes
import os
import struct
import subprocess
import sys
import threading
import time

IN_ACCESS = 0x1


class RefreshTicks:
    def __init__(self, path):
        self.times = []
        self._lock = threading.Lock()
        self._process = subprocess.Popen([sys.executable, os.path.abspath(__file__), path], stdout=subprocess.PIPE,
                                         text=True)
        if self._process.stdout.readline().strip() != "ready":
            raise OSError(f"no inotify watch on {path}")
        self._thread = threading.Thread(target=self._read, daemon=True)
        self._thread.start()

    def _read(self):
        for line in self._process.stdout:
            with self._lock:
                self.times.append(float(line))

    def close(self):
        self._process.terminate()
        self._process.wait(5)
        self._thread.join(5)
        self._process.stdout.close()

    def between(self, start, end):
        with self._lock:
            return [t for t in self.times if start <= t <= end]

    def longest_gap(self, start, end):
        """The longest time without a tick from `start` to `end`, both ends counted as gaps' edges."""
        edges = [start, *self.between(start, end), end]
        return max(b - a for a, b in zip(edges, edges[1:]))


def watch(path):
    """Prints the monotonic time of each read of `path`, one a line."""
    libc = ctypes.CDLL(None, use_errno=True)
    fd = libc.inotify_init1(os.O_CLOEXEC)
    if fd < 0 or libc.inotify_add_watch(fd, os.fsencode(path), IN_ACCESS) < 0:
        return 1
    print("ready", flush=True)
    while True:
        data = os.read(fd, 4096)
        now = time.monotonic()
        # A refresh may read the file in more than one piece: ticks close together.
        offset = 0
        while offset + 16 <= len(data):
            offset += 16 + struct.unpack_from("iIII", data, offset)[3]
            print(f"{now:.6f}", flush=True)


if __name__ == "__main__":
    sys.exit(watch(sys.argv[1]))
