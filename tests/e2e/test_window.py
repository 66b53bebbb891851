"""The main window: where it maps, the hints it carries, and that it never takes the focus."""

import harness


class MainWindowTest(harness.DesktopTest):
    def test_maps_at_its_position_undecorated_above_without_taskbar_entry(self):
        self.launch()
        window = self.main_window()
        x, y = self.program.position
        geometry = self.desktop.geometry(window)
        width, height = self.program.size or (geometry.width, geometry.height)
        self.desktop.wait_geometry(window, harness.Geometry(x, y, width, height))

        self.assertEqual(self.desktop.cardinals(window, "_NET_FRAME_EXTENTS"), [0, 0, 0, 0])
        state = self.desktop.prop(window, "_NET_WM_STATE")
        self.assertIn("_NET_WM_STATE_ABOVE", state)
        self.assertIn("_NET_WM_STATE_SKIP_TASKBAR", state)
        self.assertEqual(self.desktop.cardinals(window, "_NET_WM_PID"), [self.started[0].process.pid])

    def test_not_focused_at_map_nor_by_its_raises(self):
        self.launch()
        window = self.main_window()
        self.desktop.wait_geometry(window, self._expected(window))
        # The window raises itself twice a second; a few of those pass here.
        harness.stays(lambda: window not in self.desktop.focused_window(), 1.2, "the window unfocused")

    def test_stays_above_a_window_raised_over_it(self):
        program = self.launch()
        window = self.main_window()
        self.desktop.wait_geometry(window, self._expected(window))
        other_window = self.launch_other_window()
        harness.wait_for(lambda: other_window in self.desktop.focused_window(), 3, "the other window's focus")

        # The other window (white) covers our whole window's area; our pixels must show.
        geometry = self.desktop.geometry(window)

        def ours_shows():
            shot = self.desktop.screenshot()
            if self.program.is_probe:
                return (shot.pixel(geometry.x + 60, geometry.y + 50) == 0x00FF00 and
                        shot.pixel(geometry.x + 60, geometry.y + 100) == 0x008000)
            return shot.pixel(geometry.x + 60, geometry.y + 50) != 0xFFFFFF

        harness.wait_for(ours_shows, 3, "our window above the other")
        self.assertIn(other_window, self.desktop.focused_window())
        self.assertTrue(program.running())

    def _expected(self, window):
        x, y = self.program.position
        geometry = self.desktop.geometry(window)
        width, height = self.program.size or (geometry.width, geometry.height)
        return harness.Geometry(x, y, width, height)


if __name__ == "__main__":
    harness.main()
