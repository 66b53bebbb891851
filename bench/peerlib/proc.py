"""What the kernel knows of a running process: CPU time, context switches and memory."""

import os
from dataclasses import dataclass

CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


@dataclass
class Usage:
    """Cumulative counters of a process at one moment."""
    cpu_ns: int            # time on a CPU, user + system, summed over its threads (schedstat)
    cpu_ticks_ns: int      # the same from /proc/PID/stat, coarse but including ended threads
    switches: int          # voluntary + involuntary context switches, summed over its threads

    def __sub__(self, other):
        return Usage(self.cpu_ns - other.cpu_ns, self.cpu_ticks_ns - other.cpu_ticks_ns,
                     self.switches - other.switches)


def _read(path):
    with open(path) as f:
        return f.read()


def _threads(pid):
    try:
        return os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return []


def usage(pid):
    """The counters of `pid` now; a thread that ends while it is read counts as nothing."""
    cpu_ns = switches = 0
    for tid in _threads(pid):
        try:
            cpu_ns += int(_read(f"/proc/{pid}/task/{tid}/schedstat").split()[0])
            for line in _read(f"/proc/{pid}/task/{tid}/status").splitlines():
                if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                    switches += int(line.split()[1])
        except (FileNotFoundError, ProcessLookupError):
            continue
    return Usage(cpu_ns, stat_cpu_ns(_read(f"/proc/{pid}/stat")), switches)


def stat_cpu_ns(stat_line):
    """User + system time from a /proc/PID/stat line, in nanoseconds (clock-tick resolution)."""
    # The command name may hold blanks and parentheses: the fields start after the last ")".
    fields = stat_line.rsplit(")", 1)[1].split()
    utime, stime = int(fields[11]), int(fields[12])
    return (utime + stime) * 1_000_000_000 // CLOCK_TICKS


def memory_kib(pid):
    """(RSS, PSS, USS) of `pid` in KiB from smaps_rollup. USS, the pages no other process maps,
    does not move with what else runs on the machine, as PSS does."""
    values = {}
    for line in _read(f"/proc/{pid}/smaps_rollup").splitlines():
        parts = line.split()
        if len(parts) >= 2 and parts[0] in ("Rss:", "Pss:", "Private_Clean:", "Private_Dirty:"):
            values[parts[0]] = int(parts[1])
    return values["Rss:"], values["Pss:"], values["Private_Clean:"] + values["Private_Dirty:"]


def load_average():
    return float(_read("/proc/loadavg").split()[0])


def machine_description():
    """CPU model, cores, memory and kernel, for the figures' heading."""
    model = "unknown CPU"
    for line in _read("/proc/cpuinfo").splitlines():
        if line.startswith("model name"):
            model = line.split(":", 1)[1].strip()
            break
    memory_gib = 0.0
    for line in _read("/proc/meminfo").splitlines():
        if line.startswith("MemTotal:"):
            memory_gib = int(line.split()[1]) / 1024 / 1024
    return f"{model}, {os.cpu_count()} cores, {memory_gib:.0f} GiB, Linux {os.uname().release}"
