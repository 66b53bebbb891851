"""Helpers for the tests of the built program as users and packagers meet it: running it in a
private environment, and changing one byte of its code the way a damaged copy would."""

import os
import shutil
import subprocess
import tempfile
import unittest

class Scratch(unittest.TestCase):
    """A test with a private temporary folder, removed afterwards."""

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="quorvel-install-test-")
        self.addCleanup(shutil.rmtree, self.scratch, True)

    def path(self, *parts):
        return os.path.join(self.scratch, *parts)


def private_environment(scratch, sysroot=None, **extra):
    """The environment for one run: own settings, cache and runtime folders, no display."""
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    for name, folder in (("HOME", "home"), ("XDG_CONFIG_HOME", "config"),
                         ("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "runtime")):
        path = os.path.join(scratch, folder)
        os.makedirs(path, mode=0o700, exist_ok=True)
        env[name] = path
    if sysroot:
        env["QUORVEL_SYSROOT"] = sysroot
    env.update(extra)
    return env


def run(command, env=None, timeout=120):
    return subprocess.run(command, env=env, capture_output=True, text=True, timeout=timeout)


def read_text(path):
    with open(path, encoding="utf-8") as file:
        return file.read()


def sysroot(source_dir, name="c_and_e"):
    return os.path.join(source_dir, "tests", "data", "sysroots", name)


def damaged_copy(program, target):
    """Copies the program with one byte of a text in its read-only data changed (the help text,
    which a snapshot never shows)."""
    with open(program, "rb") as source:
        data = bytearray(source.read())
    at = data.find(b"Usage: quorvel [OPTION]")
    assert at >= 0, "the help text is in " + program
    data[at + 4] ^= 0x01
    with open(target, "wb") as out:
        out.write(data)
    os.chmod(target, 0o755)
