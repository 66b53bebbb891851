"""The installer under Wine, as a user's silent install and uninstall leave the system: the
program and its files in the user's programs folder, the Start-menu shortcut, the "Installed
apps" entry, the start at login when chosen, a program that runs from there; and after the
uninstall none of them, but the program's settings still in place. Also the shipped (stripped)
program's self-check.
    installer_test.py --setup quorvel-<version>-win64-setup.exe --program dist/stage/quorvel.exe
        --version 0.1.0 --wine wine64
Runs in the Wine prefix named by WINEPREFIX (the Windows unit tests' own); WINE names Wine.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pe_resources  # noqa: E402

options = None

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
SETTINGS_KEY = r"HKCU\SOFTWARE\Orvanek\Quorvel"
PROGRAM_FILES = ["quorvel.exe", "LICENSE.txt", "README.txt", "uninstall.exe"]
# The uninstaller copies itself away and returns at once; its copy finishes the work.
UNINSTALL_TIMEOUT = 60


def wine(*args, timeout=120):
    env = dict(os.environ)
    # Wine would otherwise turn the Start-menu shortcut into a menu entry of the Linux desktop.
    env["WINEDLLOVERRIDES"] = env.get("WINEDLLOVERRIDES", "") + ";winemenubuilder.exe=d"
    # Output goes through files, not pipes: services that Wine starts on the way (and which
    # outlive the program) would inherit a pipe and keep it open, and reading it would never end.
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        result = subprocess.run([options.wine, *args], env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                timeout=timeout)
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(result.args, result.returncode, out.read(), err.read())


def text(output):
    return output.decode("utf-8", "replace").replace("\r", "")


def reg_values(key):
    """The key's values as name -> data, None when the key does not exist."""
    result = wine("reg.exe", "query", key)
    if result.returncode != 0:
        return None
    found = re.findall(r"^\s+(.+?)\s+(REG_\w+)\s*(.*?)\s*$", text(result.stdout), re.MULTILINE)
    return {name: data for name, _, data in found}


def reg_value(key, name):
    values = reg_values(key)
    return None if values is None else values.get(name)


def unix_path(windows_path):
    result = wine("winepath.exe", "-u", windows_path)
    return text(result.stdout).strip()


def folder(variable):
    """A Windows environment folder of the prefix's user (%LOCALAPPDATA% ...) as a Linux path."""
    result = wine("cmd.exe", "/c", "echo", f"%{variable}%")
    return unix_path(text(result.stdout).strip())


def wait_for(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(0.2)


class InstallerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.install_dir = os.path.join(folder("LOCALAPPDATA"), "Programs", "Quorvel")
        cls.shortcut = os.path.join(folder("APPDATA"), "Microsoft", "Windows", "Start Menu", "Programs",
                                    "Quorvel.lnk")

    def setUp(self):
        # A machine without Quorvel, but with a user's settings from an earlier install.
        self.uninstall_if_installed()
        wine("reg.exe", "delete", UNINSTALL_KEY, "/f")
        wine("reg.exe", "delete", RUN_KEY, "/v", "Quorvel", "/f")
        added = wine("reg.exe", "add", SETTINGS_KEY, "/v", "Show Title", "/t", "REG_DWORD", "/d", "0", "/f")
        self.assertEqual(added.returncode, 0, text(added.stderr))

    def tearDown(self):
        self.uninstall_if_installed()
        wine("reg.exe", "delete", SETTINGS_KEY, "/f")

    def uninstall_if_installed(self):
        if os.path.exists(os.path.join(self.install_dir, "uninstall.exe")):
            self.uninstall()

    def install(self, *args):
        result = wine(options.setup, "/S", *args)
        self.assertEqual(result.returncode, 0, text(result.stderr))

    def uninstall(self):
        result = wine(os.path.join(self.install_dir, "uninstall.exe"), "/S")
        self.assertEqual(result.returncode, 0, text(result.stderr))
        # It removes the folder last.
        wait_for(lambda: not os.path.exists(self.install_dir), UNINSTALL_TIMEOUT, "the uninstaller to finish")

    def program(self):
        return os.path.join(self.install_dir, "quorvel.exe")

    def windows_program(self):
        result = wine("winepath.exe", "-w", self.program())
        return text(result.stdout).strip()

    def assert_installed(self):
        for name in PROGRAM_FILES:
            self.assertTrue(os.path.isfile(os.path.join(self.install_dir, name)), name)
        self.assertTrue(os.path.isfile(self.shortcut))
        entry = reg_values(UNINSTALL_KEY)
        self.assertIsNotNone(entry, "no entry in the installed programs")
        self.assertEqual(entry["DisplayName"], "Quorvel")
        self.assertEqual(entry["DisplayVersion"], options.version)
        self.assertEqual(entry["Publisher"], "Orvanek")
        self.assertEqual(entry["DisplayIcon"].lower(), f'"{self.windows_program()}",0'.lower())
        self.assertEqual(unix_path(entry["UninstallString"].strip('"')),
                         os.path.join(self.install_dir, "uninstall.exe"))

    def assert_uninstalled(self):
        self.assertFalse(os.path.exists(self.install_dir))
        self.assertFalse(os.path.exists(self.shortcut))
        self.assertIsNone(reg_values(UNINSTALL_KEY))
        # The user's settings stay for a later install.
        self.assertEqual(reg_value(SETTINGS_KEY, "Show Title"), "0x0")

    def test_silent_install_with_start_at_login_then_silent_uninstall(self):
        self.install("/AUTOSTART")
        self.assert_installed()
        run_value = reg_value(RUN_KEY, "Quorvel")
        self.assertEqual(run_value.lower(), f'"{self.windows_program()}"'.lower())
        # The installed program runs, and writes the same start at login itself.
        version = wine(self.program(), "--version")
        self.assertEqual(version.returncode, 0, text(version.stderr))
        self.assertIn(options.version, text(version.stdout))
        wine("reg.exe", "delete", RUN_KEY, "/v", "Quorvel", "/f")
        own = wine(self.program(), "--autostart", "on")
        self.assertEqual(own.returncode, 0, text(own.stderr))
        self.assertEqual(reg_value(RUN_KEY, "Quorvel"), run_value)

        self.uninstall()
        self.assert_uninstalled()
        self.assertIsNone(reg_value(RUN_KEY, "Quorvel"))

    def test_install_without_start_at_login_leaves_another_copys_start_alone(self):
        self.install()
        self.assert_installed()
        self.assertIsNone(reg_value(RUN_KEY, "Quorvel"))
        # A copy unzipped elsewhere starts at login: that is the user's, not the installer's.
        other = r'"C:\Tools\quorvel.exe"'
        added = wine("reg.exe", "add", RUN_KEY, "/v", "Quorvel", "/t", "REG_SZ", "/d", other, "/f")
        self.assertEqual(added.returncode, 0, text(added.stderr))
        self.uninstall()
        self.assert_uninstalled()
        self.assertEqual(reg_value(RUN_KEY, "Quorvel"), other)
        wine("reg.exe", "delete", RUN_KEY, "/v", "Quorvel", "/f")


def section_of(image, offset):
    for name, _, _, raw_size, raw_offset in pe_resources.PeFile(bytes(image)).sections:
        if raw_offset <= offset < raw_offset + raw_size:
            return name
    return None


class ShippedProgramTest(unittest.TestCase):
    """The stripped program that the zip and the installer ship still passes its self-check, and a
    copy with one byte of its code changed still fails it, so the check did look."""

    MODIFIED = "has been modified"

    def snapshot_errors(self, program):
        # Headless, the start goes through the self-check and on to drawing the window; this build
        # cannot write PNG files, which is the first error after a passed check.
        result = wine(program, "--snapshot", "snapshot.png")
        self.assertNotEqual(result.returncode, 0)
        return text(result.stderr)

    def test_stripped_program_passes_its_self_check(self):
        errors = self.snapshot_errors(options.program)
        self.assertNotIn(self.MODIFIED, errors)
        self.assertIn("snapshot.png", errors)

    def test_stripped_program_with_changed_read_only_data_fails_its_self_check(self):
        with open(options.program, "rb") as f:
            image = bytearray(f.read())
        # A letter of the help text, in read-only data: changed, it does no harm if the check misses.
        where = image.find(b"--list-drives")
        self.assertGreater(where, 0)
        self.assertEqual(section_of(image, where), ".rdata")
        image[where + 2] = ord("L")
        with tempfile.TemporaryDirectory() as folder:
            changed = os.path.join(folder, "quorvel.exe")
            with open(changed, "wb") as f:
                f.write(image)
            self.assertIn(self.MODIFIED, self.snapshot_errors(changed))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--setup", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--wine", required=True)
    options, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)
