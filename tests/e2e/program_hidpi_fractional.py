"""The program on a desktop at 144 dots per inch (Xft.dpi loaded by xrdb): scale 1.5. The window
is round(w * 1.5) x round(h * 1.5) at round(349 * 1.5), round(107 * 1.5) (halves up), a drag
follows the pointer on the screen's grid of window pixels, and the double-click on the title and
the "_" button work where they are drawn."""

import math
import os
import subprocess

import harness
import program_window
from program_window import HIDE_BUTTON, ITEMS, TITLE, TITLE_ROW

PERCENT = 150


def edge(x):
    """The device edge of window edge x: round(x * 1.5), halves up."""
    return math.floor(x * PERCENT / 100 + 0.5)


def pixel_at(d):
    """The window pixel drawn over device pixel d."""
    x = d * 100 // PERCENT
    while edge(x + 1) <= d:
        x += 1
    while edge(x) > d:
        x -= 1
    return x


def scaled(point):
    return (edge(point[0]), edge(point[1]))


HEIGHT = ITEMS * 22 + 49
PLACED = harness.Geometry(edge(349), edge(107), edge(140), edge(HEIGHT))


class FractionalDensityTest(program_window.ProgramTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        subprocess.run(["xrdb", "-merge", "-nocpp"], input=b"Xft.dpi:\t144\n", env=cls.desktop.env(), check=True)

    def setUp(self):
        super().setUp()
        # Only the desktop's density decides here.
        for variable in ("QUORVEL_SCALE", "GDK_SCALE"):
            os.environ.pop(variable, None)

    def test_half_as_large_again_dragged_on_the_grid_with_working_title_and_buttons(self):
        self.assertEqual((PLACED.x, PLACED.y, PLACED.width, PLACED.height), (524, 161, 210, 239))
        _, window = self.start(PLACED)

        # Two moves of 31 device pixels: the window follows by the window pixels the pointer
        # crossed on the screen's grid (41 of them for 62 device pixels), as close as the grid
        # allows, and exactly the same way on both axes.
        title = scaled(TITLE)
        start = (PLACED.x + title[0], PLACED.y + title[1])
        self.desktop.drag(start, (start[0] + 62, start[1] + 62), steps=2)
        moved = harness.Geometry(edge(349 + pixel_at(start[0] + 62) - pixel_at(start[0])),
                                 edge(107 + pixel_at(start[1] + 62) - pixel_at(start[1])),
                                 PLACED.width, PLACED.height)
        self.assertLessEqual(abs(moved.x - (PLACED.x + 62)), 1)
        self.assertLessEqual(abs(moved.y - (PLACED.y + 62)), 1)
        self.desktop.wait_geometry(window, moved)

        # A double-click on the title hides the title row, and a second one shows it again.
        harness.time.sleep(harness.DOUBLE_CLICK_GAP)
        self.desktop.xdotool("mousemove", moved.x + title[0], moved.y + title[1],
                             "click", "--repeat", 2, "--delay", 100, 1)
        self.desktop.wait_geometry(window, harness.Geometry(moved.x, moved.y, moved.width,
                                                            edge(HEIGHT - TITLE_ROW)))
        harness.time.sleep(harness.DOUBLE_CLICK_GAP)
        self.desktop.xdotool("mousemove", moved.x + title[0], moved.y + title[1],
                             "click", "--repeat", 2, "--delay", 100, 1)
        self.desktop.wait_geometry(window, moved)

        # "_" where it is drawn hides the window.
        harness.time.sleep(harness.DOUBLE_CLICK_GAP)
        self.click_on(window, scaled(HIDE_BUTTON))
        harness.wait_for(lambda: not self.desktop.viewable(window), 3, "the window hidden")


if __name__ == "__main__":
    harness.main()
