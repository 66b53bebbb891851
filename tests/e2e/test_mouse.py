"""Dragging the main window and double-clicking it, driven by xdotool."""

import harness


class MouseTest(harness.DesktopTest):
    def setUp(self):
        super().setUp()
        self.program_run = self.launch()
        self.window = self.main_window()
        x, y = self.program.position
        geometry = self.desktop.geometry(self.window)
        self.start = harness.Geometry(x, y, geometry.width, geometry.height)
        self.desktop.wait_geometry(self.window, self.start)
        # A drag surface below the title row's buttons.
        self.grip = (x + 60, y + 50)

    def moved_by(self, dx, dy):
        return harness.Geometry(self.start.x + dx, self.start.y + dy, self.start.width, self.start.height)

    def test_left_drag_follows_the_pointer_exactly(self):
        for dx, dy, what in [(123, 57, "on screen"), (-400, -150, "partly off screen")]:
            with self.subTest(what):
                self.desktop.drag(self.grip, (self.grip[0] + dx, self.grip[1] + dy))
                self.desktop.wait_geometry(self.window, self.moved_by(dx, dy))
                # Back, for the next case.
                self.desktop.drag((self.grip[0] + dx, self.grip[1] + dy), self.grip)
                self.desktop.wait_geometry(self.window, self.start)

    def test_right_drag_moves_nothing(self):
        self.desktop.drag(self.grip, (self.grip[0] + 80, self.grip[1] + 40), button=3)
        harness.stays(lambda: self.desktop.geometry(self.window) == self.start, 0.5, "the window in place")

    def test_double_click_needs_time_and_place(self):
        cases = [
            # (delay between the clicks in ms, second click's offset in pixels, double clicks)
            (100, 0, 1),
            (150, 3, 1),
            (150, 10, 0),
            (700, 0, 0),
        ]
        for delay, offset, expected in cases:
            with self.subTest(delay=delay, offset=offset):
                before = self.program_run.count("^dblclick$")
                x, y = self.grip
                self.desktop.xdotool("mousemove", x, y, "click", 1, "sleep", delay / 1000,
                                     "mousemove", x + offset, y, "click", 1)
                # Past the double-click time, so nothing more can come of these clicks.
                harness.time.sleep(harness.DOUBLE_CLICK_GAP)
                self.assertEqual(self.program_run.count("^dblclick$") - before, expected)
                # A double click may change the height (the title row); never the place.
                geometry = self.desktop.geometry(self.window)
                self.assertEqual((geometry.x, geometry.y), (self.start.x, self.start.y))


if __name__ == "__main__":
    harness.main()
