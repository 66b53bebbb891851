"""The tray icon's popup menu on a real desktop: a right press opens it at the pointer, its item's
handler runs after it has closed, then WM_USER reaches the icon manager; a press outside closes it
and runs nothing."""

import harness
from test_tray import TrayFixture
from tray_clicks import ProbeCases

MENU_BORDER = 3        # frame and margin
ROW_HEIGHT = 20
MENU_COLOUR = 0xC0C0C0
PICTURE_COLOUR = 0x000080


def placed(at, size, low, high):
    """Where the menu's corner goes along one axis of the work area (low to high): at the pointer,
    or on its other side where the work area ends, so that it never covers the panel."""
    corner = at if at + size <= high else at - size
    return max(min(corner, high - size), low)


class MenuCases(ProbeCases):
    def work_area(self):
        values = harness.re.findall(r"\d+", self.desktop.root_prop("_NET_WORKAREA").split("=", 1)[-1])
        return [int(v) for v in values[:4]] if len(values) >= 4 else [0, 0, *harness.SCREEN]

    def open_menu(self, program, x, y):
        self.desktop.click(x, y, button=3)
        program.wait_line(r"^popup$")
        menu = harness.wait_for(self.menu_window, 3, "the menu window")
        return self.desktop.geometry(menu)

    def test_a_right_press_opens_the_menu_at_the_pointer_and_its_item_runs(self):
        program, (x, y) = self.start()
        menu = self.open_menu(program, x, y)
        # A docked icon sits in the window manager's panel, outside the work area.
        left, top, width, height = self.work_area()
        self.assertEqual(menu.x, placed(x, menu.width, left, left + width))
        self.assertEqual(menu.y, placed(y, menu.height, top, top + height))
        self.assertEqual(menu.height, 2 * MENU_BORDER + ROW_HEIGHT)
        shot = self.desktop.screenshot()
        self.assertEqual(shot.pixel(menu.x + 1, menu.y + 1), MENU_COLOUR)
        picture = (menu.x + MENU_BORDER + 2 + 8, menu.y + MENU_BORDER + 2 + 8)
        self.assertEqual(shot.pixel(*picture), PICTURE_COLOUR)

        self.desktop.click(menu.x + menu.width // 2, menu.y + MENU_BORDER + ROW_HEIGHT // 2)
        program.wait_line(r"^menu CLOSE1$")
        program.wait_line(r"^wm_user$")
        lines = program.output()
        self.assertLess(lines.index("menu CLOSE1"), lines.index("wm_user"))
        self.assertEqual(program.wait_exit(5), 0)
        self.assertIsNone(self.menu_window())

    def test_a_press_outside_closes_it_and_runs_nothing(self):
        program, (x, y) = self.start()
        self.open_menu(program, x, y)
        self.desktop.click(200, 200)
        harness.wait_for(lambda: self.menu_window() is None, 3, "the menu to close")
        program.wait_line(r"^wm_user$")
        self.assertEqual(program.count(r"^menu "), 0)
        self.assertTrue(program.running())


class DockedMenuTest(MenuCases, TrayFixture):
    pass


class StandaloneMenuTest(MenuCases, TrayFixture):
    tray = False
    standalone = True


if __name__ == "__main__":
    harness.main()
