"""The tray icon component on a real desktop: a click fires OnClick one double-click time after
the press, a double click fires OnDblClick and no OnClick; docked in the tray host and in the
stand-alone icon window when no host runs."""

import time

import harness
from test_tray import TrayFixture


def tick(line):
    """The tick count at the end of a trace line such as "click 123456"."""
    return int(line.split()[-1])


class ProbeCases:
    """Mixed into a TrayFixture: starts the tray probe and finds its icon."""
    standalone = False

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        # These tests read the tray probe's own lines, whatever program the other tests drive.
        cls.program.binary = harness.options.probe
        cls.program.is_probe = True
        cls.program.tray_name = "^Quorvel probe$"

    def start(self):
        program = self.launch()
        self.double_click_time = int(program.wait_line(r"^doubleclicktime \d+$").split()[1])
        icon = self.wait_standalone() if self.standalone else self.wait_docked()
        return program, self.desktop.geometry(icon).centre()

    def tray_messages(self, program):
        return [line.split()[1] for line in program.output() if line.startswith("tray ")]


class ClickCases(ProbeCases):
    def test_a_click_fires_on_click_one_double_click_time_after_the_press(self):
        program, (x, y) = self.start()
        self.desktop.click(x, y)
        press = program.wait_line(r"^tray 0x0201 \d+$")
        click = program.wait_line(r"^click \d+$", timeout=self.double_click_time / 1000 + 3)
        delay = tick(click) - tick(press)
        self.assertGreaterEqual(delay, self.double_click_time - 2)
        self.assertLess(delay, self.double_click_time + 250)
        harness.stays(lambda: program.count(r"^click ") == 1 and program.count(r"^dblclick ") == 0,
                      self.double_click_time / 1000 + 0.3, "one click and no double click")

    def test_a_double_click_fires_on_dbl_click_only(self):
        program, (x, y) = self.start()
        self.desktop.xdotool("mousemove", x, y, "click", "--repeat", 2, "--delay", 80, 1)
        program.wait_line(r"^dblclick \d+$")
        harness.stays(lambda: program.count(r"^dblclick ") == 1 and program.count(r"^click ") == 0,
                      self.double_click_time / 1000 + 0.5, "one double click and no click")
        # As the shell reports it: press, release, double click, release.
        self.assertEqual(self.tray_messages(program), ["0x0201", "0x0202", "0x0203", "0x0202"])

        # The next single click fires again.
        time.sleep(harness.DOUBLE_CLICK_GAP)
        self.desktop.click(x, y)
        program.wait_line(r"^click \d+$", timeout=self.double_click_time / 1000 + 3)


class DockedClickTest(ClickCases, TrayFixture):
    pass


class StandaloneClickTest(ClickCases, TrayFixture):
    tray = False
    standalone = True


if __name__ == "__main__":
    harness.main()
