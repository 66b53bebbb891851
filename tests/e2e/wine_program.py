"""quorvel.exe under Wine on a private desktop (Xvfb and fluxbox with its tray): the window in its
place with the size the layout gives for Wine's drives, above other windows and without a
taskbar entry, the tray icon, the settings written to the registry by "X", a second start that
ends at once and brings the first forward, the message for a settings value of the wrong type,
and a drive's tip. What Windows users keep: the settings at a session's end and when another
program closes ours, a folder and a volume label outside the ANSI code page.

Wine keeps its state in a prefix of our own under the build folder (made once, by wineboot, and
kept for later runs); every test class stops that prefix's wineserver when it ends, and nothing
else.
"""

import os
import re
import shutil
import subprocess
import tempfile
import time

import harness

KEY = r"HKCU\SOFTWARE\Orvanek\Quorvel"
# A fresh prefix has two fixed drives, C: (its drive_c) and Z: (the Linux root): with the memory
# load, physical memory and swap that makes five gauges in full mode.
FULL = harness.Geometry(349, 107, 140, 5 * 22 + 49)
CLOSE_BUTTON = (128, 12)
GREEN = 0x008000
# A point of the window's green margin, left of the gauges (screen coordinates).
MARGIN = (FULL.x + 2, FULL.y + 100)
# Wine starts its services and the desktop process on the first run in a prefix.
START_TIMEOUT = 60


class Wine:
    """The private prefix and the programs run in it."""

    def __init__(self, binary, prefix="wine-e2e"):
        self.binary = os.path.abspath(binary)
        self.prefix = os.path.join(os.path.dirname(self.binary), prefix)

    def env(self, desktop):
        env = desktop.env()
        # No question about installing .NET or the HTML engine, no debug chatter.
        env.update(WINEPREFIX=self.prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
        return env

    def boot(self, desktop):
        """Makes or updates the prefix and waits until Wine has finished with it."""
        subprocess.run(["wine", "wineboot", "--init"], env=self.env(desktop), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=180, check=True)

    def stop(self, desktop):
        """Ends this prefix's wineserver and every process in it, and waits until it has gone."""
        env = self.env(desktop)
        subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL, timeout=30)
        subprocess.run(["wineserver", "-w"], env=env, stderr=subprocess.DEVNULL, timeout=30)

    def run(self, desktop, *args, binary=None):
        return harness.Program(["wine", binary or self.binary, *args], self.env(desktop))

    def drive_c(self):
        return os.path.join(self.prefix, "drive_c")

    def export_key(self, desktop, key):
        """The key as `reg export` writes it (UTF-16): every character as the registry holds it."""
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "key.reg")
            done = self.reg(desktop, "export", key, path, "/y")
            if done.returncode != 0 or not os.path.exists(path):
                return ""
            with open(path, "rb") as exported:
                return exported.read().decode("utf-16")

    def reg(self, desktop, *args):
        return subprocess.run(["wine", "reg", *args], env=self.env(desktop), capture_output=True, text=True,
                              timeout=60)

    def values(self, desktop):
        """The program's values in the registry: name -> (type, data)."""
        out = self.reg(desktop, "query", KEY).stdout
        found = re.findall(r"^\s+(.+?)\s+(REG_\w+)\s+(.*?)\s*$", out, re.MULTILINE)
        return {name: (kind, data) for name, kind, data in found}


class WineProgramTest(harness.DesktopTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.wine = Wine(harness.options.binary)
        try:
            cls.wine.boot(cls.desktop)
        except BaseException:
            cls.wine.stop(cls.desktop)
            super().tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        cls.wine.stop(cls.desktop)
        super().tearDownClass()

    def setUp(self):
        super().setUp()
        self.wine.reg(self.desktop, "delete", r"HKCU\SOFTWARE\Orvanek", "/f")

    def start(self):
        program = self.wine.run(self.desktop)
        self.started.append(program)
        window = self.main_window(timeout=START_TIMEOUT)
        self.desktop.wait_geometry(window, FULL, timeout=10)
        return program, window

    def timed_run(self, *args):
        """Runs the program to its end: its exit status and how long it took, in seconds."""
        program = self.wine.run(self.desktop, *args)
        self.started.append(program)
        began = time.monotonic()
        status = program.wait_exit(10)
        return status, time.monotonic() - began

    def click_on(self, window, point):
        geometry = self.desktop.geometry(window)
        self.desktop.click(geometry.x + point[0], geometry.y + point[1])

    def tray_icons(self):
        """Wine's tray icons docked in fluxbox's tray: Wine's desktop process (explorer.exe) embeds
        one small window per icon into the tray host's frame, where it is viewable."""
        icons = []
        for window in self.desktop.search("--class", "explorer.exe"):
            geometry = self.desktop.geometry(window)
            if (geometry and geometry.width < 32 and geometry.height < 32 and self.desktop.viewable(window)
                    and len(self.desktop.parent_chain(window)) > 2):
                icons.append(window)
        return icons

    def shows_ours(self, point):
        return self.desktop.screenshot().pixel(*point) == GREEN

    def toggle_title(self, window):
        """A double click on the gauge panel hides the title row: the window gets shorter."""
        self.desktop.xdotool("mousemove", *MARGIN, "click", "--repeat", "2", "--delay", "60", "1")
        harness.wait_for(lambda: self.desktop.geometry(window).height < FULL.height, 5, "the title row hidden")

    def test_a_session_end_keeps_what_was_changed(self):
        program, window = self.start()
        self.toggle_title(window)
        # What a log-off does: every program is asked to end, then those left are ended.
        ended = subprocess.run(["wine", "wineboot", "--end-session", "--force"], env=self.wine.env(self.desktop),
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        self.assertEqual(ended.returncode, 0)
        self.assertIsNotNone(program.wait_exit(10))
        self.assertEqual(self.wine.values(self.desktop)["Show Title"], ("REG_DWORD", "0x0"))

    def test_another_program_closing_it_saves_and_removes_the_tray_icon(self):
        program, window = self.start()
        harness.wait_for(self.tray_icons, 10, "Wine's tray icon in fluxbox's tray")
        self.toggle_title(window)
        # taskkill without /f: the polite request an installer or a script makes.
        killed = subprocess.run(["wine", "taskkill", "/im", "quorvel.exe"], env=self.wine.env(self.desktop),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        self.assertEqual(killed.returncode, 0)
        self.assertEqual(program.wait_exit(10), 0)
        self.assertEqual(self.wine.values(self.desktop)["Show Title"], ("REG_DWORD", "0x0"))
        harness.wait_for(lambda: not self.tray_icons(), 5, "the tray icon removed")

    def test_from_a_folder_outside_the_ansi_code_page_it_starts_and_names_itself_at_login(self):
        folder = os.path.join(self.wine.drive_c(), "Программы")
        os.makedirs(folder, exist_ok=True)
        self.addCleanup(shutil.rmtree, folder, True)
        copy = os.path.join(folder, "quorvel.exe")
        shutil.copy(self.wine.binary, copy)
        run_key = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
        # Wine starts what the Run key names when the prefix boots: nothing may stay there.
        self.addCleanup(self.wine.reg, self.desktop, "delete", run_key, "/v", "Quorvel", "/f")
        # The self-check reads the running file by its name: a wrong name refuses the start.
        program = self.wine.run(self.desktop, binary=copy)
        self.started.append(program)
        window = self.main_window(timeout=START_TIMEOUT)
        self.desktop.wait_geometry(window, FULL, timeout=10)
        self.click_on(window, CLOSE_BUTTON)
        self.assertEqual(program.wait_exit(10), 0)

        switch = self.wine.run(self.desktop, "--autostart", "on", binary=copy)
        self.started.append(switch)
        self.assertEqual(switch.wait_exit(20), 0, switch.errors)
        exported = self.wine.export_key(self.desktop, run_key)
        entry = re.search(r'^"Quorvel"="\\"(.*)\\""\s*$', exported, re.MULTILINE)
        self.assertIsNotNone(entry, exported)
        named = entry.group(1).replace("\\\\", "\\")
        self.assertEqual(named, "C:\\Программы\\quorvel.exe")
        self.assertTrue(os.path.isfile(os.path.join(self.wine.drive_c(), *named.split("\\")[1:])))

    def test_a_volume_label_outside_the_ansi_code_page_comes_out_as_utf8(self):
        # Wine's mount manager takes the label of a drive that is a folder from the file
        # .windows-label in it, read in the locale's encoding, when its server starts.
        folder = tempfile.mkdtemp(prefix="quorvel-label-")
        self.addCleanup(shutil.rmtree, folder, True)
        with open(os.path.join(folder, ".windows-label"), "w", encoding="utf-8") as label:
            label.write("Système Диск\n")
        link = os.path.join(self.wine.prefix, "dosdevices", "l:")
        os.symlink(folder, link)
        self.addCleanup(self.wine.stop, self.desktop)
        self.addCleanup(os.remove, link)
        self.wine.stop(self.desktop)
        env = self.wine.env(self.desktop)
        env["LANG"] = env["LC_ALL"] = "C.UTF-8"
        listed = subprocess.run(["wine", self.wine.binary, "--list-drives"], env=env, capture_output=True,
                                timeout=60)
        self.assertEqual(listed.returncode, 0, listed.stderr)
        text = listed.stdout.decode("utf-8")  # raises on anything but UTF-8
        self.assertIn("L:\tfixed\tL:\\134\t", text)
        self.assertIn("[Système Диск]", text)

    def test_window_in_place_above_others_without_taskbar_entry_and_tray_icon(self):
        _, window = self.start()
        # Wine asks the window manager for what Windows gives a topmost tool window without a
        # caption: above the others, no taskbar entry, no frame.
        state = self.desktop.prop(window, "_NET_WM_STATE")
        self.assertIn("_NET_WM_STATE_ABOVE", state)
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", state)
        self.assertEqual(self.desktop.cardinals(window, "_NET_FRAME_EXTENTS"), [0, 0, 0, 0])
        harness.wait_for(self.tray_icons, 10, "Wine's tray icon in fluxbox's tray")
        # Another program's window opened over it stays below it.
        self.assertTrue(self.shows_ours(MARGIN))
        other = self.desktop.run(["xmessage", "-geometry", f"300x200+{FULL.x - 20}+{FULL.y + 20}", "other window"])
        self.started.append(other)
        harness.wait_for(lambda: self.desktop.search("--onlyvisible", "--name", "^xmessage$"), 5, "xmessage")
        harness.stays(lambda: self.shows_ours(MARGIN), 0.5, "our window above xmessage")

    def tip_window(self):
        """The viewable tip window (a popup that the window manager does not manage), or None."""
        for window in self.desktop.search("--onlyvisible", "--name", "^tip$"):
            if self.desktop.override_redirect(window):
                return window
        return None

    def test_resting_on_a_drive_shows_its_tip_beside_the_pointer(self):
        # What the tip says of the drive, its root and label, the Windows tree's tests check on
        # the real calls; here it is the window the user sees, drawn as Wine draws it.
        label = os.path.join(self.wine.drive_c(), ".windows-label")
        with open(label, "w", encoding="utf-8") as f:
            f.write("QuorvelC\n")
        # The label is read when Wine's server starts: it goes again with the next one.
        self.addCleanup(self.wine.stop, self.desktop)
        self.addCleanup(os.remove, label)
        self.wine.stop(self.desktop)
        _, window = self.start()
        pointer = (FULL.x + 60, FULL.y + 44 + 3 + 3 * 22 + 10)  # C:, the fourth gauge
        self.desktop.move_pointer(*pointer)
        tip = harness.wait_for(self.tip_window, 1.5, "the tip window")
        placed = self.desktop.geometry(tip)
        self.assertEqual((placed.x, placed.y), (pointer[0], pointer[1] + 20))
        self.assertLessEqual(placed.x + placed.width, harness.SCREEN[0])
        self.assertLessEqual(placed.y + placed.height, harness.SCREEN[1])
        if os.environ.get("QUORVEL_E2E_KEEP_SHOTS"):
            self.desktop.tool(harness.IMPORT, "-window", "root",
                              os.path.join(os.environ["QUORVEL_E2E_KEEP_SHOTS"], "wine-tip.png"))
        self.desktop.move_pointer(harness.SCREEN[0] - 10, harness.SCREEN[1] - 10)
        harness.wait_for(lambda: self.tip_window() is None, 1.0, "the tip gone")

    def test_close_button_writes_the_three_values_to_the_registry(self):
        program, window = self.start()
        self.click_on(window, CLOSE_BUTTON)
        self.assertEqual(program.wait_exit(10), 0)
        self.assertEqual(self.wine.values(self.desktop), {
            "Drive Enable Show": ("REG_SZ", "@ABCDEFGHIJKLMNOPQRSTUVWXYZ"),
            "Show Title": ("REG_DWORD", "0x1"),
            "Show Procents": ("REG_DWORD", "0x1"),
        })

    def test_second_start_ends_within_a_second_and_brings_the_first_forward(self):
        first, window = self.start()
        other = self.desktop.run(["xmessage", "-geometry", f"300x200+{FULL.x - 20}+{FULL.y + 20}", "other window"])
        self.started.append(other)
        covered = harness.wait_for(lambda: self.desktop.search("--onlyvisible", "--name", "^xmessage$"), 5,
                                   "xmessage")[0]
        # Wine itself takes a while to start any program, the more so on a busy machine: the
        # second instance's own time is what it takes beyond a start that only prints the version.
        loader = min(self.timed_run("--version")[1] for _ in range(2))
        status, seconds = self.timed_run()
        self.assertEqual(status, 0)
        print(f"second start: {seconds:.2f} s, a --version start {loader:.2f} s", flush=True)
        self.assertLess(seconds - loader, 1.0)
        self.assertTrue(first.running())
        self.assertEqual(self.desktop.search("--onlyvisible", "--name", self.program.window_name), [window])
        self.assertTrue(self.desktop.viewable(covered))
        # Wine makes the window the foreground window, but fluxbox turns down an application's
        # request for the keyboard focus; what shows is the window in front of the other one.
        harness.wait_for(lambda: self.shows_ours(MARGIN), 3, "the first window in front")

    def test_a_mask_of_the_wrong_type_shows_the_message_and_the_start_goes_on(self):
        added = self.wine.reg(self.desktop, "add", KEY, "/v", "Drive Enable Show", "/t", "REG_DWORD", "/d", "1",
                              "/f")
        self.assertEqual(added.returncode, 0, added.stderr)
        program = self.wine.run(self.desktop)
        self.started.append(program)
        box = self.main_window(timeout=START_TIMEOUT)
        geometry = self.desktop.geometry(box)
        self.assertNotEqual(geometry.width, FULL.width)
        self.desktop.click(geometry.x + geometry.width // 2, geometry.y + geometry.height - 24)
        window = self.desktop.wait_window("--onlyvisible", "--name", self.program.window_name)
        self.desktop.wait_geometry(window, FULL, timeout=10)
        self.click_on(window, CLOSE_BUTTON)
        self.assertEqual(program.wait_exit(10), 0)
        self.assertEqual(self.wine.values(self.desktop)["Drive Enable Show"],
                         ("REG_SZ", "@ABCDEFGHIJKLMNOPQRSTUVWXYZ"))


if __name__ == "__main__":
    harness.main()
