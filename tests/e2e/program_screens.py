"""The program on a small screen and on two monitors of different sizes: its window comes up
wholly inside a monitor's work area with its buttons where they are drawn, the options dialog on
a monitor it fits on, and the window and the stand-alone tray icon come back onto a screen that
shrinks under them while the program runs."""

import harness
import program_window
import xserver
from program_window import CLOSE_BUTTON, FULL, HIDE_BUTTON, TITLE

# The top-left corner of C L O S E's inside, in the options dialog.
DIALOG_CLOSE = (194 + 40, 20 + 4 + 10)


class ScreenDesktop(harness.Desktop):
    """The set-up's desktop on a display of another shape: an Xvfb of the one screen's size, or an
    Xephyr nested in Xvfb (its screen can be resized; several screens are Xinerama heads side by
    side, top-aligned)."""

    def __init__(self, setup, tray, screens, nested):
        super().__init__(setup, tray)
        self.screens = screens
        self.nested = nested
        self.host = None

    def _start_xvfb(self):
        sizes = [tuple(int(v) for v in screen.split("x")) for screen in self.screens]
        self.size = (sum(w for w, _ in sizes), max(h for _, h in sizes))
        if not self.nested:
            self.xvfb, self.display = xserver.start_xvfb(*self.size)
            return
        self.host, host_display = xserver.start_xvfb(self.size[0] + 64, self.size[1] + 64)
        self.xvfb, self.display = xserver.start_xephyr(host_display, self.screens, xinerama=len(sizes) > 1)

    def stop(self):
        super().stop()
        if self.host:
            xserver.stop_process(self.host)

    def resize(self, width, height):
        """The screen changes size under the running programs, as RandR does when a monitor is
        unplugged or its mode changes."""
        self.tool("xrandr", "-s", f"{width}x{height}", check=False)
        harness.wait_for(lambda: f"dimensions:    {width}x{height} pixels" in self.tool("xdpyinfo"), 5,
                         f"the screen at {width}x{height}")
        self.size = (width, height)


class ScreenTest(program_window.ProgramTest):
    screens = ["1024x768"]
    nested = False

    @classmethod
    def setUpClass(cls):
        cls.desktop = ScreenDesktop(harness.options.setup, cls.tray, cls.screens, cls.nested).start()
        cls.program = harness.ProgramUnderTest()

    def placed(self, x, y):
        return harness.Geometry(x, y, FULL.width, FULL.height)

    def assert_on_screen(self, geometry):
        width, height = self.desktop.size
        self.assertGreaterEqual(geometry.x, 0)
        self.assertGreaterEqual(geometry.y, 0)
        self.assertLessEqual(geometry.x + geometry.width, width)
        self.assertLessEqual(geometry.y + geometry.height, height)

    def assert_hides_by_its_button(self, window):
        self.click_on(window, HIDE_BUTTON)
        harness.wait_for(lambda: not self.desktop.viewable(window), 3, "the window hidden by its button")


class SmallScreenTest(ScreenTest):
    screens = ["400x300"]

    def test_comes_up_on_the_screen_with_its_buttons_working_there(self):
        # (349, 107) would leave "_" and "X" beyond the right edge.
        _, window = self.start(self.placed(400 - FULL.width, 107))
        shot = self.desktop.screenshot()
        geometry = self.desktop.geometry(window)
        # The "X" button's black glyph is on the screen.
        self.assertIn(0x000000, {shot.pixel(geometry.x + x, geometry.y + y)
                                 for x in range(CLOSE_BUTTON[0] - 5, CLOSE_BUTTON[0] + 5)
                                 for y in range(CLOSE_BUTTON[1] - 5, CLOSE_BUTTON[1] + 5)})
        self.assert_hides_by_its_button(window)
        # The tray icon brings it back to the same place.
        self.desktop.click(*self.desktop.geometry(self.wait_docked()).centre())
        self.desktop.wait_geometry(window, self.placed(400 - FULL.width, 107))


class TwoMonitorsTest(ScreenTest):
    # (349, 107) lies on the small primary monitor, and the window would reach across onto the other.
    screens = ["400x300", "1024x768"]
    nested = True

    def test_comes_up_wholly_on_the_monitor_nearest_its_place(self):
        _, window = self.start(self.placed(400, 107))
        self.assert_hides_by_its_button(window)

    def test_the_options_dialog_goes_onto_the_monitor_it_fits_on_and_closes_there(self):
        _, window = self.start(self.placed(400, 107))
        self.click_on(window, program_window.OPTIONS_BUTTON)
        dialog = self.desktop.wait_window("--onlyvisible", "--name", "^Options$")
        # Centred on the primary monitor it would spill off it; the larger one holds all of it.
        self.desktop.wait_geometry(dialog, harness.Geometry(400, 0, 476, 330))
        self.desktop.click(400 + DIALOG_CLOSE[0], DIALOG_CLOSE[1])
        harness.wait_for(lambda: self.desktop.viewable(window), 3, "the main window back")
        self.desktop.wait_geometry(window, self.placed(400, 107))


class ShrinkingScreenTest(ScreenTest):
    # No tray: the icon shows in its stand-alone window in the top-right corner.
    tray = False
    nested = True

    def test_the_window_and_the_standalone_icon_come_back_onto_a_shrunk_screen(self):
        _, window = self.start()
        icon = harness.wait_for(self.standalone_icon, 5, "the stand-alone icon")
        start = (FULL.x + TITLE[0], FULL.y + TITLE[1])
        self.desktop.drag(start, (start[0] + 400, start[1] + 400))
        self.desktop.wait_geometry(window, self.placed(FULL.x + 400, FULL.y + 400))

        self.desktop.resize(640, 480)
        # Both were beyond the new right edge: each comes back the shortest way.
        harness.wait_for(lambda: self.desktop.geometry(window).x == 640 - FULL.width, 3,
                         "the window back on the screen")
        self.assert_on_screen(self.desktop.geometry(window))
        harness.wait_for(lambda: self.desktop.geometry(icon).x + self.desktop.geometry(icon).width == 640 - 4, 3,
                         "the icon in the new top-right corner")
        self.assertEqual(self.desktop.geometry(icon).y, 4)
        self.assert_hides_by_its_button(window)
        self.desktop.click(*self.desktop.geometry(icon).centre())
        harness.wait_for(lambda: self.desktop.viewable(window), 3, "the window restored from the icon")
        self.assert_on_screen(self.desktop.geometry(window))


if __name__ == "__main__":
    harness.main()
