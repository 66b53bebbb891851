"""The real program and what the window manager does to it: moves by the window manager (Alt+drag)
that the program must follow, a tiling window manager that must float it at its own size and
place, the tray menu's Escape, and the program's icon on its windows."""

import harness
from program_window import (CLOSE_BUTTON, FULL, HIDE_BUTTON, ITEMS, OPTIONS_BUTTON, TITLE,
                            ProgramTest)

# Points on the options dialog, relative to its top-left corner: "Show Procents", C L O S E.
SHOW_PROCENTS = (176 + 6, 20 + 232 + 8)
DIALOG_CLOSE = (194 + 40, 20 + 4 + 10)
COMPACT_SIZE = (106, ITEMS * 22 + 30)
# The menu's one row, below its frame and margin.
MENU_ROW = (3 + 30, 3 + 10)
# A pixel of the window's 32 x 32 icon inside the green tile, and its colour (opaque green).
ICON_TILE_PIXEL = (3, 3)
ICON_TILE = 0xFF008000


def shifted(geometry, dx, dy):
    return harness.Geometry(geometry.x + dx, geometry.y + dy, geometry.width, geometry.height)


class WindowManagerTest(ProgramTest):
    def wm_drag(self, window, point, dx, dy, steps=6):
        """A move by the window manager, which the program does not see coming: Alt+drag by
        `point` (one xdotool run, so the key stays down throughout). Not at once after the window
        appears: a report then still counts as where the window manager placed it."""
        harness.time.sleep(harness.DOUBLE_CLICK_GAP)
        geometry = self.desktop.geometry(window)
        moved = shifted(geometry, dx, dy)
        x, y = geometry.x + point[0], geometry.y + point[1]
        args = ["mousemove", x, y, "keydown", "alt", "mousedown", 1, "sleep", 0.1]
        for i in range(1, steps + 1):
            args += ["mousemove", x + dx * i // steps, y + dy * i // steps, "sleep", 0.03]
        self.desktop.xdotool(*args, "mouseup", 1, "keyup", "alt")
        self.desktop.wait_geometry(window, moved)
        harness.time.sleep(harness.DOUBLE_CLICK_GAP)
        return moved

    def test_after_a_move_by_the_window_manager_every_button_and_the_drag_work_there(self):
        program, window = self.start()
        icon = self.wait_docked()
        moved = self.wm_drag(window, TITLE, 150, 110)

        # Its own drag starts from where the window really is.
        start = (moved.x + TITLE[0], moved.y + TITLE[1])
        self.desktop.drag(start, (start[0] + 40, start[1] + 30))
        moved = shifted(moved, 40, 30)
        self.desktop.wait_geometry(window, moved)

        # "_" hides it; the tray icon brings it back where it was.
        harness.time.sleep(harness.DOUBLE_CLICK_GAP)
        self.click_on(window, HIDE_BUTTON)
        harness.wait_for(lambda: not self.desktop.viewable(window), 3, "the window to hide")
        self.desktop.click(*self.desktop.geometry(icon).centre())
        harness.wait_for(lambda: self.desktop.viewable(window), 3, "the window to come back")
        self.desktop.wait_geometry(window, moved)

        # The options button opens the dialog; when it closes the window is back at its place.
        harness.time.sleep(harness.DOUBLE_CLICK_GAP)
        self.click_on(window, OPTIONS_BUTTON)
        dialog = self.desktop.wait_window("--onlyvisible", "--name", "^Options$")
        harness.wait_for(lambda: not self.desktop.viewable(window), 3, "the main window to hide")
        box = self.desktop.geometry(dialog)
        self.desktop.click(box.x + DIALOG_CLOSE[0], box.y + DIALOG_CLOSE[1])
        harness.wait_for(lambda: self.desktop.viewable(window), 3, "the main window to come back")
        self.desktop.wait_geometry(window, moved)

        # "X" ends the program.
        harness.time.sleep(harness.DOUBLE_CLICK_GAP)
        self.click_on(window, CLOSE_BUTTON)
        self.assertEqual(program.wait_exit(5), 0)

    def test_the_options_dialog_moved_by_the_window_manager_takes_clicks_where_it_is_drawn(self):
        _, window = self.start()
        self.click_on(window, OPTIONS_BUTTON)
        dialog = self.desktop.wait_window("--onlyvisible", "--name", "^Options$")
        harness.wait_for(lambda: not self.desktop.viewable(window), 3, "the main window to hide")
        # By its title strip, up and to the left.
        box = self.wm_drag(dialog, (60, 10), -120, -70)
        self.desktop.click(box.x + SHOW_PROCENTS[0], box.y + SHOW_PROCENTS[1])
        harness.time.sleep(harness.DOUBLE_CLICK_GAP)
        self.desktop.click(box.x + DIALOG_CLOSE[0], box.y + DIALOG_CLOSE[1])
        harness.wait_for(lambda: self.desktop.viewable(window), 3, "the main window to come back")
        self.desktop.wait_geometry(window, harness.Geometry(FULL.x, FULL.y, *COMPACT_SIZE))

    def test_escape_closes_the_tray_menu(self):
        program, _ = self.start()
        icon = self.wait_docked()
        self.desktop.click(*self.desktop.geometry(icon).centre(), button=3)
        menu = harness.wait_for(self.menu_window, 3, "the tray menu")
        self.desktop.xdotool("key", "Escape")
        harness.wait_for(lambda: self.menu_window() is None, 3, "Escape to close the menu")
        self.assertTrue(program.running())
        # The keyboard is free again, and the mouse paths still work: the menu's item ends it.
        harness.time.sleep(harness.DOUBLE_CLICK_GAP)
        self.desktop.click(*self.desktop.geometry(icon).centre(), button=3)
        menu = self.desktop.geometry(harness.wait_for(self.menu_window, 3, "the tray menu again"))
        self.desktop.click(menu.x + MENU_ROW[0], menu.y + MENU_ROW[1])
        self.assertEqual(program.wait_exit(5), 0)

    def assert_carries_the_icon(self, window):
        # As numbers, not as the picture xprop draws of it.
        out = self.desktop.tool("xprop", "-id", str(window), "-f", "_NET_WM_ICON", "32c", " = $0+",
                                "_NET_WM_ICON", check=False)
        self.assertIn(" = ", out, f"no _NET_WM_ICON on {window:#x}")
        values = [int(v) for v in harness.re.findall(r"\d+", out.split(" = ", 1)[1])]
        sizes, at = [], 0
        while at < len(values):
            width, height = values[at], values[at + 1]
            sizes.append((width, height))
            if width == 32:
                x, y = ICON_TILE_PIXEL
                self.assertEqual(values[at + 2 + y * width + x], ICON_TILE)
            at += 2 + width * height
        self.assertEqual(sizes, [(16, 16), (32, 32), (48, 48)])

    def test_its_windows_carry_the_program_icon(self):
        _, window = self.start()
        self.assert_carries_the_icon(window)
        self.click_on(window, OPTIONS_BUTTON)
        dialog = self.desktop.wait_window("--onlyvisible", "--name", "^Options$")
        self.assert_carries_the_icon(dialog)


if __name__ == "__main__":
    harness.main()
