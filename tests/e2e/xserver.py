"""A private X server for one run, and polling for what it shows, shared by the end-to-end tests
and the cost measurements in bench/: Xvfb picks a free display number itself, so several runs can
share a machine."""

import os
import subprocess
import time


def wait_for(condition, timeout, what, poll=0.02):
    """Polls `condition` until it returns a true value, which it returns; after `timeout` seconds
    raises AssertionError (a failed test, in the tests)."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise AssertionError(f"timed out after {timeout:.1f} s waiting for {what}")
        time.sleep(poll)


def start_xvfb(width, height):
    """Starts Xvfb with one screen of `width` x `height` at 24 bits; returns the process and the
    display name once the server accepts connections."""
    args = ["Xvfb", "-displayfd", "{fd}", "-screen", "0", f"{width}x{height}x24",
            "-nolisten", "tcp", "-noreset"]
    return _start_server(args, None)


def start_xephyr(host, screens, xinerama=False):
    """Starts Xephyr inside the display `host`, with one screen per "WxH" in `screens` (laid side
    by side, top-aligned, as Xinerama heads when `xinerama`); returns the process and the display
    name once the server accepts connections. Unlike Xvfb, its screen can be resized with RandR."""
    args = ["Xephyr", "-displayfd", "{fd}", "-nolisten", "tcp", "-noreset"]
    if xinerama:
        args.append("+xinerama")
    for screen in screens:
        args += ["-screen", screen]
    env = dict(os.environ, DISPLAY=host)
    env.pop("XAUTHORITY", None)
    return _start_server(args, env)


def _start_server(args, env):
    """Starts an X server whose `args` name the display-number pipe as "{fd}", in `env` (None: this
    process's own); returns the process and the display name once it accepts connections."""
    read_end, write_end = os.pipe()
    args = [str(write_end) if arg == "{fd}" else arg for arg in args]
    process = subprocess.Popen(args, pass_fds=(write_end,), env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL, start_new_session=True)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        # The server writes its display number once it accepts connections.
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                stop_process(process)
                raise RuntimeError(f"{args[0]} ended before it was ready")
            number += chunk
    return process, ":" + number.decode().strip()


def stop_process(process, grace=1.0):
    """TERM, then KILL after `grace` seconds (some window managers hang on TERM), for a process
    the caller started."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
