"""The real program under a window manager that decorates its windows whatever they ask for
(awesome's default configuration: a title bar and a border around every normal window), floating
and tiled: clicks land where the pointer is on the window, its own drag follows the pointer, and
hiding and restoring never moves it."""

import harness
from program_window import CLOSE_BUTTON, FULL, HIDE_BUTTON, OPTIONS_BUTTON, TITLE, ProgramTest
from program_window_manager import DIALOG_CLOSE, shifted

ROUNDS = 10


class PlacementTest(ProgramTest):
    def hide_and_restore(self, window, icon):
        self.click_on(window, HIDE_BUTTON)
        harness.wait_for(lambda: not self.desktop.viewable(window), 3, "the window to hide")
        harness.time.sleep(harness.DOUBLE_CLICK_GAP)
        self.desktop.click(*self.desktop.geometry(icon).centre())
        harness.wait_for(lambda: self.desktop.viewable(window), 3, "the window to come back")
        harness.time.sleep(harness.DOUBLE_CLICK_GAP)

    def test_its_content_is_where_it_asked_and_hide_where_it_is_drawn_hides_it(self):
        _, window = self.start()
        icon = self.wait_docked()
        self.click_on(window, HIDE_BUTTON)
        harness.wait_for(lambda: not self.desktop.viewable(window), 3, "the window to hide")
        self.desktop.click(*self.desktop.geometry(icon).centre())
        harness.wait_for(lambda: self.desktop.viewable(window), 3, "the window to come back")
        self.desktop.wait_geometry(window, FULL)

    def test_ten_hide_and_restore_rounds_leave_it_where_it_was(self):
        _, window = self.start()
        icon = self.wait_docked()
        for round_ in range(ROUNDS):
            with self.subTest(round=round_):
                self.hide_and_restore(window, icon)
                self.desktop.wait_geometry(window, FULL)

    def test_its_own_drag_follows_the_pointer_and_every_button_works_after_it(self):
        program, window = self.start()
        icon = self.wait_docked()
        start = (FULL.x + TITLE[0], FULL.y + TITLE[1])
        self.desktop.drag(start, (start[0] + 123, start[1] + 57))
        moved = shifted(FULL, 123, 57)
        self.desktop.wait_geometry(window, moved)
        harness.time.sleep(harness.DOUBLE_CLICK_GAP)
        self.hide_and_restore(window, icon)
        self.desktop.wait_geometry(window, moved)
        self.click_on(window, CLOSE_BUTTON)
        self.assertEqual(program.wait_exit(5), 0)

    def test_the_options_dialog_answers_where_it_is_drawn(self):
        _, window = self.start()
        self.click_on(window, OPTIONS_BUTTON)
        dialog = self.desktop.wait_window("--onlyvisible", "--name", "^Options$")
        harness.wait_for(lambda: not self.desktop.viewable(window), 3, "the main window to hide")
        # More than a double-click time after the click that opened it; by then the window
        # manager has placed it.
        harness.time.sleep(harness.DOUBLE_CLICK_GAP)
        box = self.desktop.geometry(dialog)
        self.desktop.click(box.x + DIALOG_CLOSE[0], box.y + DIALOG_CLOSE[1])
        harness.wait_for(lambda: self.desktop.viewable(window), 3, "the main window to come back")
        self.desktop.wait_geometry(window, FULL)


if __name__ == "__main__":
    harness.main()
