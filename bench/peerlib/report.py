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
        if name == QUORVEL or "steady" not in r:
            continue
        lines.append(f"  {name:<14} {_fmt(_ratio(ours.get('start_ms'), r.get('start_ms'))):>6}  "
                     f"{_fmt(_ratio(ours['steady'].cpu_ms_per_refresh, r['steady'].cpu_ms_per_refresh), 3):>6}  "
                     f"{_fmt(_ratio(ours['steady'].rss_kib, r['steady'].rss_kib)):>6}  "
                     f"{_fmt(_ratio(ours['steady'].pss_kib, r['steady'].pss_kib)):>6}")
    for name, floor in (("floor", floor_us), ("floor+sleep", sleeping_floor_us)):
        if floor:
            lines.append(f"  {name:<14} {'-':>6}  {_fmt(ours['steady'].cpu_ms_per_refresh * 1000 / floor, 1):>6}")
    return "\n".join(lines)


def goals(results, floor_us, idle):
    """(description, met) pairs for the goals that the figures allow to judge."""
    ours = results.get(QUORVEL)
    peers = {name: r for name, r in results.items() if name != QUORVEL and "steady" in r}
    if not ours or "steady" not in ours or not peers:
        return []
    s = ours["steady"]
    lightest_cpu = min(r["steady"].cpu_ms_per_refresh for r in peers.values())
    lightest_pss = min(r["steady"].pss_kib for r in peers.values())
    lightest_rss = min(r["steady"].rss_kib for r in peers.values())
    checks = [
        (f"CPU per refresh <= 1/10 of the lightest peer's ({s.cpu_ms_per_refresh:.4f} vs "
         f"{lightest_cpu / 10:.4f} ms)", s.cpu_ms_per_refresh <= lightest_cpu / 10),
        (f"PSS <= the lightest peer's ({s.pss_kib / 1024:.1f} vs {lightest_pss / 1024:.1f} MiB)",
         s.pss_kib <= lightest_pss),
        (f"RSS <= half the lightest peer's ({s.rss_kib / 1024:.1f} vs {lightest_rss / 2048:.1f} MiB)",
         s.rss_kib <= lightest_rss / 2),
    ]
    if floor_us:
        checks.append((f"CPU per refresh within 10x of the floor ({s.cpu_ms_per_refresh * 1000:.1f} vs "
                       f"{floor_us * 10:.1f} us)", s.cpu_ms_per_refresh * 1000 <= floor_us * 10))
    starts = [r["start_ms"] for r in peers.values() if r.get("start_ms") is not None]
    if ours.get("start_ms") is not None and starts:
        checks.append((f"start-to-mapped <= the fastest peer's ({ours['start_ms']:.1f} vs {min(starts):.1f} ms)",
                       ours["start_ms"] <= min(starts)))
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
