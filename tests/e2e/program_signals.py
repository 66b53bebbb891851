"""A TERM, INT or HUP signal (the session ending, Ctrl-C, a closed terminal) ends the program the
way the tray menu's C L O S E does: the settings are saved, the tray icon goes, the instance lock
is released, and the status is 0."""

import signal

import harness
from program_window import FULL, TITLE_ROW, ProgramTest

ENDING_SIGNALS = (signal.SIGTERM, signal.SIGINT, signal.SIGHUP)


class SignalTest(ProgramTest):
    def assert_ends_like_close(self, ending):
        program, window = self.start()
        self.wait_docked()
        # The title row hidden by a double-click on a gauge: only a save keeps that.
        gauge = (FULL.x + 60, FULL.y + TITLE_ROW + 10)
        self.desktop.xdotool("mousemove", *gauge, "click", "--repeat", 2, "--delay", 100, 1)
        shorter = harness.Geometry(FULL.x, FULL.y, FULL.width, FULL.height - TITLE_ROW)
        self.desktop.wait_geometry(window, shorter)

        program.process.send_signal(ending)
        self.assertEqual(program.wait_exit(5), 0, program.errors[-5:])
        self.assertIsNone(self.docked_icon())
        with open(self.settings_file()) as f:
            self.assertIn('"Show Title"=dword:00000000', f.read())

        # The lock went with it: a new start runs.
        again, _ = self.start()
        again.stop()


# One test per signal, each with a fresh desktop state (setUp, tearDown) of its own.
for _ending in ENDING_SIGNALS:
    setattr(SignalTest, f"test_{_ending.name.lower()}_saves_removes_the_icon_and_releases_the_lock",
            lambda self, ending=_ending: self.assert_ends_like_close(ending))


if __name__ == "__main__":
    harness.main()
