"""The tray icon's popup menu: it opens at the pointer, its item runs, a click outside closes it."""

import harness
from test_tray import TrayFixture


class PopupTest(TrayFixture):
    def open_menu(self, program):
        icon = self.wait_docked()
        x, y = self.desktop.geometry(icon).centre()
        self.desktop.click(x, y, button=3)
        return x, y

    def test_opens_at_the_pointer_and_its_item_runs(self):
        program = self.launch()
        x, y = self.open_menu(program)
        if self.program.is_probe:
            line = program.wait_line(r"^popup ")
            pointer, corner = line.split()[1:3], line.split()[4:6]
            self.assertEqual([int(v) for v in pointer], [x, y])
            left, top = (int(v) for v in corner)
            # The probe's menu is 90x20, silver with a navy caption bar, with a corner at the pointer.
            self.assertIn(left, (x, x - 90))
            self.assertIn(top, (y, y - 20))
            shot = self.desktop.screenshot()
            self.assertEqual(shot.pixel(left + 2, top + 2), 0xC0C0C0)
            self.assertEqual(shot.pixel(left + 20, top + 10), 0x000080)
            item = (left + 20, top + 10)
        else:
            menu = self.desktop.geometry(harness.wait_for(self.menu_window, 3, "the menu window"))
            item = (menu.x + 20, menu.y + 10)
        self.desktop.click(*item)
        program.wait_line(r"^menu CLOSE1$")
        self.assertEqual(program.wait_exit(5), 0)

    def test_a_click_outside_closes_it_without_running_the_item(self):
        program = self.launch()
        self.open_menu(program)
        if self.program.is_probe:
            program.wait_line(r"^popup \d+ \d+ at")
        harness.wait_for(self.menu_window, 3, "the menu window")
        self.desktop.click(200, 200)
        if self.program.is_probe:
            program.wait_line(r"^popup closed$")
        harness.wait_for(lambda: self.menu_window() is None, 3, "the menu to close")
        self.assertEqual(program.count(r"^menu "), 0)
        self.assertTrue(program.running())


if __name__ == "__main__":
    harness.main()
