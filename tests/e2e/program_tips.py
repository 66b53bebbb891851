"""Tips over the gauges on a real desktop: the pointer resting on C:'s gauge brings a tip window
within a second, beside the pointer and inside the screen, drawn in the tip colours; moving the
pointer away takes it away."""

import os

import harness
from program_window import TITLE_ROW, ProgramTest

# C: is the fourth gauge of the fixture (memory load, physical memory, swap, C:, E:).
C_ROW = TITLE_ROW + 3 + 3 * 22 + 10
TIP_DROP = 20
INK, TIP_BACKGROUND = 0x000000, 0xFFFFE1


class GaugeTipTest(ProgramTest):
    def tip_window(self):
        """The viewable tip window, or None."""
        for window in self.desktop.search("--onlyvisible", "--name", "^tip$"):
            if self.desktop.override_redirect(window):
                return window
        return None

    def test_resting_on_c_shows_its_tip_and_moving_away_removes_it(self):
        _, window = self.start()
        geometry = self.desktop.geometry(window)
        pointer = (geometry.x + 60, geometry.y + C_ROW)
        self.desktop.move_pointer(*pointer)
        tip = harness.wait_for(self.tip_window, 1.0, "the tip window within a second")
        placed = self.desktop.geometry(tip)
        self.assertEqual((placed.x, placed.y), (pointer[0], pointer[1] + TIP_DROP))
        self.assertGreaterEqual(placed.x, 0)
        self.assertGreaterEqual(placed.y, 0)
        self.assertLessEqual(placed.x + placed.width, harness.SCREEN[0])
        self.assertLessEqual(placed.y + placed.height, harness.SCREEN[1])
        # Several lines: the drive, its type, its device, its figures.
        self.assertGreater(placed.height, 4 * 13)
        shot = self.desktop.screenshot()
        if os.environ.get("QUORVEL_E2E_KEEP_SHOTS"):
            self.desktop.tool(harness.IMPORT, "-window", "root",
                              os.path.join(os.environ["QUORVEL_E2E_KEEP_SHOTS"], "tip.png"))
        self.assertEqual(shot.pixel(placed.x, placed.y), INK)
        self.assertEqual(shot.pixel(placed.x + 2, placed.y + 1), TIP_BACKGROUND)

        # Off the window, onto the desktop: the window hears nothing, the tip goes all the same.
        self.desktop.move_pointer(harness.SCREEN[0] - 10, harness.SCREEN[1] - 10)
        harness.wait_for(lambda: self.tip_window() is None, 1.0, "the tip gone")


if __name__ == "__main__":
    harness.main()
