"""The program on a desktop at 192 dots per inch (Xft.dpi loaded by xrdb, as desktops do): the
window twice as large at twice its place, a drag that follows the pointer's device pixels, and
the buttons and the double-click where they are drawn."""

import os
import subprocess

import harness
import program_window
from program_window import HIDE_BUTTON, ITEMS, TITLE, TITLE_ROW

SCALE = 2
DOUBLED = harness.Geometry(349 * SCALE, 107 * SCALE, 140 * SCALE, (ITEMS * 22 + 49) * SCALE)


def scaled(point):
    return (point[0] * SCALE, point[1] * SCALE)


# Imported by module, so that only the cases of this file run here.
class HighDensityTest(program_window.ProgramTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        subprocess.run(["xrdb", "-merge", "-nocpp"], input=b"Xft.dpi:\t192\n", env=cls.desktop.env(), check=True)

    def setUp(self):
        super().setUp()
        # Only the desktop's density decides here.
        for variable in ("QUORVEL_SCALE", "GDK_SCALE"):
            os.environ.pop(variable, None)

    def test_twice_as_large_dragged_by_device_pixels_with_working_buttons(self):
        _, window = self.start(DOUBLED)
        title = scaled(TITLE)
        start = (DOUBLED.x + title[0], DOUBLED.y + title[1])
        self.desktop.drag(start, (start[0] + 30, start[1] + 20), steps=4)
        moved = harness.Geometry(DOUBLED.x + 30, DOUBLED.y + 20, DOUBLED.width, DOUBLED.height)
        self.desktop.wait_geometry(window, moved)

        # A double-click on the title hides the title row: the window is shorter by twice its height.
        harness.time.sleep(harness.DOUBLE_CLICK_GAP)
        self.desktop.xdotool("mousemove", moved.x + title[0], moved.y + title[1],
                             "click", "--repeat", 2, "--delay", 100, 1)
        self.desktop.wait_geometry(window, harness.Geometry(moved.x, moved.y, moved.width,
                                                            moved.height - TITLE_ROW * SCALE))
        harness.time.sleep(harness.DOUBLE_CLICK_GAP)
        self.desktop.xdotool("mousemove", moved.x + title[0], moved.y + title[1],
                             "click", "--repeat", 2, "--delay", 100, 1)
        self.desktop.wait_geometry(window, moved)

        # "_" where it is drawn at twice the size hides the window.
        harness.time.sleep(harness.DOUBLE_CLICK_GAP)
        hide = scaled(HIDE_BUTTON)
        self.click_on(window, hide)
        harness.wait_for(lambda: not self.desktop.viewable(window), 3, "the window hidden")


if __name__ == "__main__":
    harness.main()
