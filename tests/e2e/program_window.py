"""The real program on a real desktop: where its window appears and how it looks to the window
manager, live gauges, dragging, the title row's double-click, hiding to the tray and back, a second
start, and choices that survive a restart."""

import os
import shutil
import tempfile

import harness
from test_tray import TrayFixture

FIXTURE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "sysroots", "c_and_e")
# Memory load, physical memory, swap, C: and E: in the fixture.
ITEMS = 5
FULL = harness.Geometry(349, 107, 140, ITEMS * 22 + 49)
TITLE_ROW = 44
# Points on the window, relative to its top-left corner.
OPTIONS_BUTTON = (13, 12)
HIDE_BUTTON = (105, 12)
CLOSE_BUTTON = (128, 12)
TITLE = (58, 12)
RAM_GAUGE_ROW = TITLE_ROW + 25 + 10
OLIVE, BLUE = 0x808000, 0x0000FF


class ProgramTest(TrayFixture):
    def setUp(self):
        super().setUp()
        # A machine of our own whose memory the tests can change.
        self.machine = tempfile.mkdtemp(prefix="quorvel-machine-")
        shutil.rmtree(self.machine)
        shutil.copytree(FIXTURE, self.machine, symlinks=True)
        os.environ["QUORVEL_SYSROOT"] = self.machine

    def tearDown(self):
        super().tearDown()
        shutil.rmtree(self.machine, ignore_errors=True)
        settings = self.settings_file()
        if os.path.exists(settings):
            os.remove(settings)

    def settings_file(self):
        return os.path.join(self.desktop.home, ".config", "quorvel", "HKEY_CURRENT_USER.reg")

    def set_available_memory(self, kib):
        path = os.path.join(self.machine, "proc", "meminfo")
        with open(path) as f:
            lines = [f"MemAvailable:   {kib} kB" if line.startswith("MemAvailable:") else line
                     for line in f.read().splitlines()]
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")

    def start(self, expected=FULL):
        program = self.launch()
        window = self.main_window()
        self.desktop.wait_geometry(window, expected)
        return program, window

    def click_on(self, window, point, button=1):
        geometry = self.desktop.geometry(window)
        self.desktop.click(geometry.x + point[0], geometry.y + point[1], button)

    def focused(self, window):
        return window in self.desktop.focused_window()

    def row_colours(self, window, y):
        geometry = self.desktop.geometry(window)
        shot = self.desktop.screenshot()
        return {shot.pixel(geometry.x + x, geometry.y + y) for x in range(8, 130)}


class WindowTest(ProgramTest):
    def test_appears_in_place_above_without_taskbar_entry_or_focus(self):
        other = self.launch_other_window()
        harness.wait_for(lambda: self.focused(other), 3, "the other window's focus")
        _, window = self.start()
        state = self.desktop.prop(window, "_NET_WM_STATE")
        self.assertIn("_NET_WM_STATE_ABOVE", state)
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", state)
        self.assertEqual(self.desktop.cardinals(window, "_NET_FRAME_EXTENTS"), [0, 0, 0, 0])
        # It raises itself twice a second; none of that takes the focus.
        harness.stays(lambda: self.focused(other) and not self.focused(window), 1.2,
                      "the other window's focus while ours raises itself")
        self.assertIsNotNone(self.wait_docked())

    def test_gauges_follow_the_machine(self):
        _, window = self.start()
        harness.wait_for(lambda: OLIVE in self.row_colours(window, RAM_GAUGE_ROW), 3, "the olive bar")
        # More free memory: the gauge turns blue for a few refreshes, then olive again.
        self.set_available_memory(3000000)
        harness.wait_for(lambda: BLUE in self.row_colours(window, RAM_GAUGE_ROW), 2, "the blue rise alert")
        harness.wait_for(lambda: BLUE not in self.row_colours(window, RAM_GAUGE_ROW), 5, "the alert's end")

    def test_a_second_start_draws_from_its_caches_without_the_font_libraries(self):
        first, _ = self.start()
        first.stop()
        program, _ = self.start()
        with open(f"/proc/{program.process.pid}/maps") as f:
            mapped = {os.path.basename(line.split()[-1]) for line in f if "/" in line}
        for library in ("libfreetype", "libfontconfig", "libpng"):
            self.assertEqual([name for name in mapped if name.startswith(library)], [], library)

    def test_drags_by_the_title_and_double_click_toggles_the_title_row(self):
        _, window = self.start()
        start = (FULL.x + TITLE[0], FULL.y + TITLE[1])
        self.desktop.drag(start, (start[0] + 123, start[1] + 57))
        moved = harness.Geometry(FULL.x + 123, FULL.y + 57, FULL.width, FULL.height)
        self.desktop.wait_geometry(window, moved)

        harness.time.sleep(harness.DOUBLE_CLICK_GAP)
        gauge = (moved.x + 60, moved.y + TITLE_ROW + 10)
        self.desktop.xdotool("mousemove", *gauge, "click", "--repeat", 2, "--delay", 100, 1)
        shorter = harness.Geometry(moved.x, moved.y, FULL.width, FULL.height - TITLE_ROW)
        self.desktop.wait_geometry(window, shorter)
        harness.time.sleep(harness.DOUBLE_CLICK_GAP)
        self.desktop.xdotool("mousemove", moved.x + 60, moved.y + 10, "click", "--repeat", 2, "--delay", 100, 1)
        self.desktop.wait_geometry(window, moved)


class TrayAndInstanceTest(ProgramTest):
    def test_hide_button_and_tray_click_bring_it_back_without_focus(self):
        other = self.launch_other_window()
        harness.wait_for(lambda: self.focused(other), 3, "the other window's focus")
        _, window = self.start()
        icon = self.wait_docked()
        self.click_on(window, HIDE_BUTTON)
        harness.wait_for(lambda: not self.desktop.viewable(window), 3, "the window to hide")

        self.desktop.click(*self.desktop.geometry(icon).centre())
        harness.wait_for(lambda: self.desktop.viewable(window), 3, "the window to come back")
        self.desktop.wait_geometry(window, FULL)
        harness.stays(lambda: not self.focused(window), 0.5, "the restored window unfocused")

    def test_second_start_ends_at_once_and_brings_the_first_forward(self):
        other = self.launch_other_window()
        harness.wait_for(lambda: self.focused(other), 3, "the other window's focus")
        first, window = self.start()
        second = self.desktop.run([self.program.binary])
        self.started.append(second)
        started = harness.time.monotonic()
        self.assertEqual(second.wait_exit(5), 0)
        self.assertLess(harness.time.monotonic() - started, 1.0)
        self.assertEqual(second.output(), [])
        self.assertFalse([line for line in second.errors if line.startswith("quorvel")])
        harness.wait_for(lambda: self.focused(window), 3, "the first instance's window in front")
        self.assertEqual(len(self.desktop.search("--onlyvisible", "--name", self.program.window_name)), 1)
        self.assertTrue(first.running())

    def test_second_start_leaves_a_hidden_window_hidden(self):
        _, window = self.start()
        self.click_on(window, HIDE_BUTTON)
        harness.wait_for(lambda: not self.desktop.viewable(window), 3, "the window to hide")
        second = self.desktop.run([self.program.binary])
        self.started.append(second)
        self.assertEqual(second.wait_exit(5), 0)
        harness.stays(lambda: not self.desktop.viewable(window), 1.0, "the window hidden")


class SettingsTest(ProgramTest):
    def test_choices_are_saved_on_close_and_shown_after_a_restart(self):
        program, window = self.start()
        self.click_on(window, OPTIONS_BUTTON)
        dialog = self.desktop.wait_window("--onlyvisible", "--name", "^Options$")
        harness.wait_for(lambda: not self.desktop.viewable(window), 3, "the main window to hide")
        # It belongs to the main window: kept with it, and no taskbar entry of its own.
        self.assertIn(hex(window), self.desktop.prop(dialog, "WM_TRANSIENT_FOR"))
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", self.desktop.prop(dialog, "_NET_WM_STATE"))
        box = self.desktop.geometry(dialog)
        # "Show Procents", then C L O S E.
        self.desktop.click(box.x + 176 + 6, box.y + 20 + 232 + 8)
        harness.time.sleep(harness.DOUBLE_CLICK_GAP)
        self.desktop.click(box.x + 194 + 40, box.y + 20 + 4 + 10)
        compact = harness.Geometry(FULL.x, FULL.y, 106, ITEMS * 22 + 30)
        harness.wait_for(lambda: self.desktop.viewable(window), 3, "the main window to come back")
        self.desktop.wait_geometry(window, compact)

        harness.time.sleep(harness.DOUBLE_CLICK_GAP)
        self.click_on(window, (84 + 10, 12))
        self.assertEqual(program.wait_exit(5), 0)
        self.assertIsNone(self.docked_icon())
        with open(self.settings_file()) as f:
            stored = f.read()
        self.assertIn('"Show Procents"=dword:00000000', stored)
        self.assertIn('"Show Title"=dword:00000001', stored)
        self.assertIn('"Drive Enable Show"="@ABCDEFGHIJKLMNOPQRSTUVWXYZ"', stored)

        self.start(expected=compact)

    def test_a_close_by_the_window_manager_saves_like_the_close_button(self):
        program, window = self.start()
        self.desktop.xdotool("mousemove", FULL.x + 60, FULL.y + TITLE_ROW + 10, "click", "--repeat", 2,
                             "--delay", 100, 1)
        self.desktop.wait_geometry(window, harness.Geometry(FULL.x, FULL.y, FULL.width, FULL.height - TITLE_ROW))
        self.desktop.close_by_window_manager(window)
        self.assertEqual(program.wait_exit(5), 0)
        self.assertIsNone(self.docked_icon())
        with open(self.settings_file()) as f:
            self.assertIn('"Show Title"=dword:00000000', f.read())

    def test_a_settings_file_that_cannot_be_written_is_said_once_and_close_still_ends(self):
        settings = self.settings_file()
        os.makedirs(os.path.dirname(settings), mode=0o700, exist_ok=True)
        stored = ('REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvanek\\Quorvel]\n'
                  '"Drive Enable Show"="@ABCDEFGHIJKLMNOPQRSTUVWXYZ"\n"Show Title"=dword:00000001\n'
                  '"Show Procents"=dword:00000001\n')
        with open(settings, "w") as f:
            f.write(stored)
        os.chmod(settings, 0o400)
        program, window = self.start()
        self.click_on(window, CLOSE_BUTTON)
        box = harness.wait_for(
            lambda: next((w for w in self.desktop.search("--onlyvisible", "--name", self.program.window_name)
                          if w != window), None), 5, "the error box")
        self.assertTrue(program.running())
        self.assertIn(hex(window), self.desktop.prop(box, "WM_TRANSIENT_FOR"))
        geometry = self.desktop.geometry(box)
        self.assertNotEqual(geometry.width, FULL.width)
        self.desktop.click(geometry.x + geometry.width // 2, geometry.y + geometry.height - 24)
        self.assertEqual(program.wait_exit(5), 0)
        self.assertIsNone(self.docked_icon())
        with open(settings) as f:
            self.assertEqual(f.read(), stored)
        self.assertEqual(os.listdir(os.path.dirname(settings)), ["HKEY_CURRENT_USER.reg"])
        os.chmod(settings, 0o600)

    def test_a_mask_of_the_wrong_type_is_said_and_the_start_finishes(self):
        settings = self.settings_file()
        os.makedirs(os.path.dirname(settings), mode=0o700, exist_ok=True)
        with open(settings, "w") as f:
            f.write('REGEDIT4\n\n[HKEY_CURRENT_USER\\SOFTWARE\\Orvanek\\Quorvel]\n"Drive Enable Show"=dword:00000001\n')
        program = self.launch(wait_ready=False)
        box = self.main_window(timeout=10)
        geometry = self.desktop.geometry(box)
        self.assertNotEqual(geometry.width, FULL.width)
        self.desktop.click(geometry.x + geometry.width // 2, geometry.y + geometry.height - 24)
        window = self.desktop.wait_window("--onlyvisible", "--name", self.program.window_name)
        self.desktop.wait_geometry(window, FULL)
        harness.wait_for(self.docked_icon, 5, "the tray icon")
        self.click_on(window, CLOSE_BUTTON)
        self.assertEqual(program.wait_exit(5), 0)
        with open(settings) as f:
            self.assertIn('"Drive Enable Show"="@ABCDEFGHIJKLMNOPQRSTUVWXYZ"', f.read())


class SelfCheckTest(ProgramTest):
    def test_a_modified_copy_shows_the_error_box_and_ends_with_status_1(self):
        copy = os.path.join(self.machine, "quorvel-modified")
        with open(self.program.binary, "rb") as f:
            image = bytearray(f.read())
        at = image.find(b"(c) 2026 Orvanek")
        self.assertGreater(at, 0)
        image[at + 4] ^= 1
        with open(copy, "wb") as f:
            f.write(image)
        os.chmod(copy, 0o700)
        program = self.desktop.run([copy])
        self.started.append(program)
        box = self.main_window(timeout=10)
        self.assertNotEqual(self.desktop.geometry(box).width, FULL.width)
        self.assertIsNone(self.docked_icon())
        self.assertTrue(program.running())
        # The box's OK button, centred near its bottom edge.
        geometry = self.desktop.geometry(box)
        self.desktop.click(geometry.x + geometry.width // 2, geometry.y + geometry.height - 24)
        self.assertEqual(program.wait_exit(5), 1)
        self.assertIn("quorvel: The program file has been modified and will not run.", program.errors)


if __name__ == "__main__":
    harness.main()
