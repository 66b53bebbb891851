"""The table of figures, the ratios of Quorvel to each peer and the goals."""

QUORVEL = "Quorvel"


def _fmt(value, digits=2):
    return "-" if value is None else f"{value:.{digits}f}"


def _ratio(ours, theirs):
    return None if ours is None or not theirs else ours / theirs


def table(results, floor_us, sleeping_floor_us):
    """`results`: {program: {"start_ms", "steady" (Steady), "trace" (TraceSummary)}} in display order."""
    head = ("program", "start ms (min)", "CPU ms/refr", "X server ms/refr", "RSS MiB", "PSS MiB", "USS MiB", "wakeups/s",
            "X req/refr", "drawing ticks")
    rows = [head]
    for name, r in results.items():
        steady, trace = r.get("steady"), r.get("trace")
        start = "-" if r.get("start_ms") is None else f"{r['start_ms']:.1f} ({min(r['start_ms_all']):.1f})"
        rows.append((name, start,
                     _fmt(steady and steady.cpu_ms_per_refresh, 4),
                     _fmt(steady and steady.xserver_ms_per_refresh, 4),
                     _fmt(steady and steady.rss_kib / 1024, 1), _fmt(steady and steady.pss_kib / 1024, 1),
                     _fmt(steady and steady.uss_kib / 1024, 1),
                     _fmt(steady and steady.wakeups_per_second, 1),
                     _fmt(trace and trace.requests / trace.ticks(), 1),
                     "-" if not trace else f"{trace.drawing_bursts}/{trace.ticks():.0f}"))
    rows.append(("floor", "-", _fmt(floor_us and floor_us / 1000, 4), *["-"] * 7))
    rows.append(("floor+sleep", "-", _fmt(sleeping_floor_us and sleeping_floor_us / 1000, 4), *["-"] * 7))
    widths = [max(len(row[i]) for row in rows) for i in range(len(head))]
    lines = ["  ".join(cell.ljust(widths[i]) if i == 0 else cell.rjust(widths[i]) for i, cell in enumerate(row))
             for row in rows]
    idle = [r["steady"].xserver_idle_ms_per_refresh for r in results.values() if r.get("steady")]
    idle_text = f"{min(idle):.3f} to {max(idle):.3f}" if idle else "-"
    lines.append(f"X server: its CPU above what it spent per 0.5 s with openbox alone just before ({idle_text} ms). "
                 f"Floor: /proc/meminfo once and statvfs on each block device, back to back ({floor_us:.1f} us) "
                 f"and once after each 0.5 s sleep ({sleeping_floor_us:.1f} us).")
    return "\n".join(lines)


def ratios(results, floor_us, sleeping_floor_us=None):
    ours = results.get(QUORVEL)
    if not ours or "steady" not in ours:
        return ""
    lines = ["Quorvel / peer:   start   CPU     RSS     PSS"]
    for name, r in results.items():
        if name == QUORVEL or is_x_floor(name) or "steady" not in r:
            continue
        lines.append(f"  {name:<14} {_fmt(_ratio(ours.get('start_ms'), r.get('start_ms'))):>6}  "
                     f"{_fmt(_ratio(ours['steady'].cpu_ms_per_refresh, r['steady'].cpu_ms_per_refresh), 3):>6}  "
                     f"{_fmt(_ratio(ours['steady'].rss_kib, r['steady'].rss_kib)):>6}  "
                     f"{_fmt(_ratio(ours['steady'].pss_kib, r['steady'].pss_kib)):>6}")
    for name, floor in (("floor", floor_us), ("floor+sleep", sleeping_floor_us)):
        if floor:
            lines.append(f"  {name:<14} {'-':>6}  {_fmt(ours['steady'].cpu_ms_per_refresh * 1000 / floor, 1):>6}")
    return "\n".join(lines)


# The peer the goals are set against: the lightest monitor a user would pick instead.
REFERENCE_PEER = "xosview"
# Not a monitor: the X server's cost of one changed pixel a tick (bench/xfloor.c); "X floor 2 s" and the
# like change it less often.
X_FLOOR = "X floor"


def is_x_floor(name):
    return name == X_FLOOR or name.startswith(X_FLOOR + " ")


def _reference(results):
    """The reference peer's figures, or for each column the lightest peer's when it was not measured."""
    peers = {name: r for name, r in results.items() if name != QUORVEL and not is_x_floor(name) and "steady" in r}
    if REFERENCE_PEER in peers:
        r = peers[REFERENCE_PEER]
        return REFERENCE_PEER, r["steady"].cpu_ms_per_refresh, r["steady"].rss_kib, r["steady"].pss_kib, r.get("start_ms")
    if not peers:
        return None
    starts = [r["start_ms"] for r in peers.values() if r.get("start_ms") is not None]
    return ("the lightest peer", min(r["steady"].cpu_ms_per_refresh for r in peers.values()),
            min(r["steady"].rss_kib for r in peers.values()), min(r["steady"].pss_kib for r in peers.values()),
            min(starts) if starts else None)


def x_floor_ms(results):
    """What the X floor's server cost would be for Quorvel's changes: its cost per changed tick times the
    share of Quorvel's ticks that drew. None without both figures."""
    ours, floor = results.get(QUORVEL, {}), results.get(X_FLOOR, {})
    trace = ours.get("trace")
    if "steady" not in floor or not trace or not trace.ticks():
        return None
    return floor["steady"].xserver_ms_per_refresh * trace.drawing_bursts / trace.ticks()


def xserver_per_drawing_tick(results):
    """The X server's CPU per tick that sent a drawing request, for each program that drew: what one
    change costs the server whatever the program sends, waking it up included."""
    figures = []
    for name, r in results.items():
        trace, steady = r.get("trace"), r.get("steady")
        if trace and steady and trace.drawing_bursts:
            figures.append(f"{name} {steady.xserver_ms_per_refresh * trace.ticks() / trace.drawing_bursts:.3f}")
    return "X server ms per tick that drew: " + ", ".join(figures) if figures else ""


def xserver_per_wakeup(results):
    """The X server's CPU each time it woke up while a program ran: a server woken rarely pays more
    for each wake-up, whatever it is asked to do, so programs and floors that woke it about as often
    compare here."""
    figures = []
    for name, r in results.items():
        steady = r.get("steady")
        per_wakeup = steady and steady.xserver_ms_per_wakeup()
        if per_wakeup:
            figures.append(f"{name} {per_wakeup:.3f} ({steady.xserver_wakeups_per_second:.2f}/s)")
    return "X server ms per wake-up (wake-ups a second): " + ", ".join(figures) if figures else ""


USS_GOAL_MIB = 1.0


def goals(results, sleeping_floor_us, idle):
    """(description, met) pairs for the goals that the figures allow to judge."""
    ours = results.get(QUORVEL)
    reference = _reference(results)
    if not ours or "steady" not in ours or not reference:
        return []
    s = ours["steady"]
    name, cpu, rss, pss, start = reference
    checks = []
    if ours.get("start_ms") is not None and start is not None:
        checks.append((f"start-to-mapped <= {name}'s ({ours['start_ms']:.1f} vs {start:.1f} ms)",
                       ours["start_ms"] <= start))
    checks.append((f"CPU per refresh <= {name}'s ({s.cpu_ms_per_refresh:.4f} vs {cpu:.4f} ms)",
                   s.cpu_ms_per_refresh <= cpu))
    if sleeping_floor_us:
        checks.append((f"CPU per refresh <= 1.5 x the floor after a sleep ({s.cpu_ms_per_refresh * 1000:.1f} vs "
                       f"{sleeping_floor_us * 1.5:.1f} us)", s.cpu_ms_per_refresh * 1000 <= sleeping_floor_us * 1.5))
    floor = x_floor_ms(results)
    if floor is not None:
        checks.append((f"X server per refresh <= 1.5 x the X floor for the ticks that drew "
                       f"({s.xserver_ms_per_refresh:.4f} vs {floor * 1.5:.4f} ms)",
                       s.xserver_ms_per_refresh <= floor * 1.5))
    checks.append((f"RSS <= {name}'s ({s.rss_kib / 1024:.1f} vs {rss / 1024:.1f} MiB)", s.rss_kib <= rss))
    checks.append((f"PSS <= {name}'s ({s.pss_kib / 1024:.1f} vs {pss / 1024:.1f} MiB)", s.pss_kib <= pss))
    checks.append((f"USS <= {USS_GOAL_MIB:.1f} MiB ({s.uss_kib / 1024:.2f} MiB)", s.uss_kib <= USS_GOAL_MIB * 1024))
    if idle is not None:
        checks.append((f"no X requests in ticks where nothing shown changed ({idle_text(idle)})",
                       idle_requests_only_for_ticker(idle)))
    return checks


# With nothing else changing, the subtitle ticker of the full mode changes the window 4 times in 55 ticks.
TICKER_CHANGES_PER_TICK = 4 / 55


def idle_text(trace):
    return (f"{trace.bursts} of {trace.ticks():.0f} ticks sent requests, {trace.drawing_bursts} drew; "
            f"{trace.requests} requests: {dict(trace.names.most_common(6))}")


def idle_requests_only_for_ticker(trace):
    allowed = int(trace.ticks() * TICKER_CHANGES_PER_TICK) + 1
    return trace.bursts <= allowed
