"""Losing the X server ends the program cleanly: status 0, within a second, no hang."""

import time

import harness


class DisplayLostTest(harness.DesktopTest):
    def test_killing_the_server_ends_the_program_with_status_zero(self):
        program = self.launch()
        self.main_window()
        start = time.monotonic()
        self.desktop.kill_server()
        status = program.wait_exit(1.0)
        elapsed = time.monotonic() - start
        self.assertEqual(status, 0, f"status {status} after {elapsed:.2f} s; stderr {program.errors[-5:]}")


if __name__ == "__main__":
    harness.main()
