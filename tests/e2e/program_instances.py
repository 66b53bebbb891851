"""One instance per user and display, however the starts come: twenty starts released at the same
moment leave exactly one running, with one window and one tray icon, and every other start ends
with status 0; a start on another display of the same user runs an instance of its own."""

import os
import signal
import subprocess
import time

import harness
import xserver
from program_window import ProgramTest

STARTS = 20
# Rounds are added while the budget lasts (each one stops its winner and waits for the window to
# go), so the test costs about the same on a fast and a sanitizer build.
BUDGET = 40.0
MIN_ROUNDS = 5


class InstancesTest(ProgramTest):
    def release_starts(self, count):
        """`count` starts of the program, each held by a shell on one pipe until all are let go
        together; the shell then becomes the program, keeping its process id."""
        gate_read, gate_write = os.pipe()
        env = self.desktop.env()
        held = 'read -r line <&"$1"; exec "$0"'
        starts = [subprocess.Popen(["/bin/sh", "-c", held, self.program.binary, str(gate_read)], env=env,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True,
                                   pass_fds=(gate_read,))
                  for _ in range(count)]
        os.close(gate_read)
        # One line each: a shell reads a pipe a byte at a time, so each takes exactly one.
        os.write(gate_write, b"\n" * count)
        os.close(gate_write)
        return starts

    def visible_main_windows(self):
        return self.desktop.search("--onlyvisible", "--name", self.program.window_name)

    def test_twenty_starts_at_once_leave_exactly_one_instance(self):
        rounds = 0
        began = time.monotonic()
        while rounds < MIN_ROUNDS or time.monotonic() - began < BUDGET:
            rounds += 1
            starts = self.release_starts(STARTS)
            try:
                running = harness.wait_for(lambda: [p for p in starts if p.poll() is None]
                                           if sum(p.poll() is None for p in starts) <= 1 else None,
                                           30, f"all starts but one to end (round {rounds})")
                self.assertEqual(len(running), 1, f"round {rounds}: no start kept running")
                statuses = [p.returncode for p in starts if p is not running[0]]
                self.assertEqual(statuses, [0] * (STARTS - 1), f"round {rounds}")
                window = self.main_window(timeout=10)
                self.wait_docked()
                self.assertEqual(self.visible_main_windows(), [window], f"round {rounds}")
                self.assertEqual(len([w for w in self.icons() if self.desktop.viewable(w)]), 1, f"round {rounds}")
                winner = running[0]
                winner.send_signal(signal.SIGTERM)
                self.assertEqual(winner.wait(10), 0)
                harness.wait_for(lambda: not self.visible_main_windows(), 5, "the window to go")
            finally:
                for p in starts:
                    if p.poll() is None:
                        p.kill()
                        p.wait()
        print(f"{rounds} rounds of {STARTS} starts, one instance each", flush=True)

    def test_another_display_of_the_same_user_runs_its_own_instance(self):
        first, _ = self.start()
        server, display = xserver.start_xvfb(*harness.SCREEN)
        try:
            env = self.desktop.env()
            env["DISPLAY"] = display
            other = harness.Program([self.program.binary], env)
            self.started.append(other)
            found = harness.wait_for(lambda: self.windows_on(env), 10, "the window on the second display")
            self.assertEqual(len(found), 1)
            self.assertTrue(other.running())
            # A second start on the second display is a second instance there.
            again = harness.Program([self.program.binary], env)
            self.started.append(again)
            self.assertEqual(again.wait_exit(5), 0)
            self.assertTrue(first.running())
            other.stop()
        finally:
            xserver.stop_process(server)

    def windows_on(self, env):
        result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", self.program.window_name],
                                env=env, capture_output=True, text=True, timeout=10)
        return [int(line) for line in result.stdout.split()]


if __name__ == "__main__":
    harness.main()
