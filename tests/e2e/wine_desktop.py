"""quorvel.exe in Wine's own desktop (`wine explorer /desktop=...`) on a private Xvfb with
fluxbox: Wine's notification area there takes clicks as Windows' does. A tray click hides the
window and the next restores it, round after round; the tray menu closes on a click outside it,
on Escape and on a click on the icon, as the system's own menus do.
"""

import time

import harness
from wine_program import START_TIMEOUT, Wine


class WineDesktop(Wine):
    def run_in_desktop(self, desktop, name, size, *args):
        """The program in a Wine desktop of its own (one X window with Wine's taskbar and
        notification area inside)."""
        return harness.Program(["wine", "explorer", f"/desktop={name},{size[0]}x{size[1]}", self.binary, *args],
                               self.env(desktop))


# Wine's desktop, 800x600, with its taskbar at the bottom and the notification area at its
# right end: the first icon's centre, from the desktop's bottom right corner.
WINE_DESKTOP = (800, 600)
TRAY_ICON_FROM_CORNER = (11, 11)
# Wine's menus and windows in its desktop are X windows of their own, named by their titles.
MENU_NAME = "^menu$"


class WineDesktopTest(harness.DesktopTest):
    """The program in Wine's own desktop, where the notification area is Wine's and takes clicks
    as Windows' does."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # A prefix of its own: Wine's desktop process belongs to one X display, and the other
        # file's tests may run at the same time on theirs.
        cls.wine = WineDesktop(harness.options.binary, "wine-e2e-desktop")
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
        program = self.wine.run_in_desktop(self.desktop, "quorvel", WINE_DESKTOP)
        self.started.append(program)
        self.main_window(timeout=START_TIMEOUT)
        frame = self.desktop.wait_window("--onlyvisible", "--name", "Wine desktop$")
        corner = self.desktop.geometry(frame)
        self.icon = (corner.x + corner.width - TRAY_ICON_FROM_CORNER[0],
                     corner.y + corner.height - TRAY_ICON_FROM_CORNER[1])
        self.away = (corner.x + corner.width // 2, corner.y + corner.height * 3 // 4)
        harness.wait_for(self.icon_shown, 10, "the tray icon in Wine's notification area")

    def tearDown(self):
        # Wine's desktop process hands the program its own output pipes: the programs in the
        # prefix end first, or reading to the end of that output would wait for them.
        self.wine.stop(self.desktop)
        super().tearDown()

    def icon_shown(self):
        """Something other than the empty notification area's white at the icon's place."""
        return self.desktop.screenshot().pixel(*self.icon) != 0xFFFFFF

    def shown(self):
        return bool(self.desktop.search("--onlyvisible", "--name", self.program.window_name))

    def menu_open(self):
        return bool(self.desktop.search("--onlyvisible", "--name", MENU_NAME))

    def open_menu(self):
        self.desktop.click(*self.icon, button=3)
        harness.wait_for(self.menu_open, 5, "the tray menu open")

    def test_a_tray_click_hides_and_the_next_restores_three_times(self):
        for round_ in range(3):
            with self.subTest(round=round_):
                # More than a double-click time apart: each is a click of its own.
                time.sleep(harness.DOUBLE_CLICK_GAP)
                self.desktop.click(*self.icon)
                harness.wait_for(lambda: not self.shown(), 5, "the window hidden")
                time.sleep(harness.DOUBLE_CLICK_GAP)
                self.desktop.click(*self.icon)
                harness.wait_for(self.shown, 5, "the window restored")

    def test_the_tray_menu_closes_on_a_click_outside_on_escape_and_on_the_icon(self):
        self.open_menu()
        self.desktop.click(*self.away)
        harness.wait_for(lambda: not self.menu_open(), 5, "the menu closed by a click outside")
        time.sleep(harness.DOUBLE_CLICK_GAP)
        self.open_menu()
        self.desktop.xdotool("key", "Escape")
        harness.wait_for(lambda: not self.menu_open(), 5, "the menu closed by Escape")
        time.sleep(harness.DOUBLE_CLICK_GAP)
        self.open_menu()
        self.desktop.click(*self.icon)
        harness.wait_for(lambda: not self.menu_open(), 5, "the menu closed by a click on the icon")
        # That click only closed the menu: the window stays.
        self.assertTrue(self.shown())
        self.assertTrue(self.started[0].running())


if __name__ == "__main__":
    harness.main()
