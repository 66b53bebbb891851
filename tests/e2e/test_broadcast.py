"""A second instance's broadcast reaches the first instance's application window, which comes to
the foreground."""

import harness


class BroadcastTest(harness.DesktopTest):
    def test_reaches_the_running_instance_and_activates_its_window(self):
        program = self.launch()
        window = self.main_window()
        other = self.launch_other_window()
        harness.wait_for(lambda: other in self.desktop.focused_window(), 3, "the other window's focus")

        second = self.desktop.run([self.program.binary] + (["--broadcast"] if self.program.is_probe else []))
        self.started.append(second)
        self.assertEqual(second.wait_exit(5), 0)
        self.assertEqual(second.count(r"^ready$"), 0)
        program.wait_line(r"^broadcast received$")
        self.assertEqual(program.count(r"^broadcast received$"), 1)
        harness.wait_for(lambda: self.desktop.focused_window() == (window, window), 3, "our window's focus")


if __name__ == "__main__":
    harness.main()
