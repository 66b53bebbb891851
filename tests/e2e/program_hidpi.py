"""The program on a desktop at 192 dots per inch (Xft.dpi loaded by xrdb, as desktops do): the
window twice as large at twice its place, a drag that follows the pointer's device pixels, the
buttons and the double-click where they are drawn, and the tray icon's windows and its tip twice
as large as at scale 1."""

import os
import re
import subprocess

import harness
import program_window
from program_window import FULL, HIDE_BUTTON, ITEMS, TITLE, TITLE_ROW

SCALE = 2
DOUBLED = harness.Geometry(349 * SCALE, 107 * SCALE, 140 * SCALE, (ITEMS * 22 + 49) * SCALE)


TIP_BACKGROUND = 0xFFFFE1


def scaled(point):
    return (point[0] * SCALE, point[1] * SCALE)


def size_hints(listing, which):
    """(width, height) of one size line of xprop's WM_NORMAL_HINTS listing."""
    found = re.search(rf"program specified {which} size: (\d+) by (\d+)", listing)
    return (int(found.group(1)), int(found.group(2))) if found else None


class TipFixture(program_window.ProgramTest):
    def tip(self):
        return next((w for w in self.desktop.search("--onlyvisible", "--name", self.program.tray_name)
                     if self.desktop.override_redirect(w)), None)

    def hovered_tip(self, icon):
        """The tip's box and the height of the rows its text inks, inside its frame."""
        self.desktop.move_pointer(*self.desktop.geometry(icon).centre())
        box = self.desktop.geometry(harness.wait_for(self.tip, 3, "the tip"))
        shot = self.desktop.screenshot()
        inked = [y for y in range(box.y, box.y + box.height)
                 if any(shot.pixel(x, y) not in (TIP_BACKGROUND, 0x000000)
                        for x in range(box.x + SCALE * 2, box.x + box.width - SCALE * 2))]
        self.desktop.move_pointer(10, 300)
        harness.wait_for(lambda: not self.tip(), 3, "the tip to hide")
        return box, max(inked) - min(inked) + 1


# Imported by module, so that only the cases of this file run here.
class HighDensityTest(TipFixture):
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

    def test_the_docked_icon_asks_for_twice_the_room_and_its_tip_is_twice_as_large(self):
        program, _ = self.start(DOUBLED)
        icon = self.wait_docked()
        hints = self.desktop.prop(icon, "WM_NORMAL_HINTS")
        self.assertEqual(size_hints(hints, "minimum"), (32, 32))
        self.assertEqual(size_hints(hints, "base"), (32, 32))
        doubled, doubled_text = self.hovered_tip(icon)
        program.stop()

        # The same tip at scale 1, for comparison.
        os.environ["QUORVEL_SCALE"] = "1"
        try:
            self.start(FULL)
            single, single_text = self.hovered_tip(self.wait_docked())
        finally:
            del os.environ["QUORVEL_SCALE"]
        self.assertEqual((doubled.width, doubled.height), (2 * single.width, 2 * single.height))
        # Drawn anew by the font engine, the text is about twice as tall, not exactly.
        self.assertGreaterEqual(doubled_text, 2 * single_text - 2)
        self.assertLessEqual(doubled_text, 2 * single_text + 2)


class HighDensityWithoutTrayTest(TipFixture):
    tray = False

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        subprocess.run(["xrdb", "-merge", "-nocpp"], input=b"Xft.dpi:\t192\n", env=cls.desktop.env(), check=True)

    def test_the_standalone_icon_is_twice_as_large_in_its_corner(self):
        self.start(DOUBLED)
        icon = harness.wait_for(self.standalone_icon, 5, "the stand-alone icon")
        box = self.desktop.geometry(icon)
        self.assertEqual((box.width, box.height), (64, 64))
        self.assertEqual((box.x + box.width, box.y), (harness.SCREEN[0] - 8, 8))
        hints = self.desktop.prop(icon, "WM_NORMAL_HINTS")
        self.assertEqual(size_hints(hints, "minimum"), (64, 64))
        self.assertEqual(size_hints(hints, "maximum"), (64, 64))


if __name__ == "__main__":
    harness.main()
