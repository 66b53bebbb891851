"""A tray host decides how large the icon's window is, up to the 32767 x 32767 that X allows. The
program draws the icon in a bounded part of it: a host that makes it 16000 x 16000 costs no
memory worth the name, the gauges go on refreshing, and the program still ends normally; so does
a host that offers its 32-bit visual for the icon.

Memory is judged by the peak resident size (VmHWM): the sanitized test build reserves terabytes
of address space, so a limit on it (RLIMIT_AS) cannot be used there. A build without sanitizers
runs under a 1 GiB address-space limit as well, in which one buffer for the whole window
(16000 x 16000 x 4 bytes) cannot even be allocated."""

import os

import harness
from program_window import BLUE, OLIVE, RAM_GAUGE_ROW, ProgramTest

HUGE = (16000, 16000)
# A 32-bit window inside the host's 24-bit one is composited by the server itself, through a pixmap
# of the window's whole size: at 16000 x 16000 the server spends its own gigabyte and many seconds,
# whatever the program does. Large enough to be far past what is drawn, small enough for the server.
LARGE_ARGB = (2000, 2000)
ADDRESS_SPACE_LIMIT = 1 << 30
# What the tick's own work may add to the peak while the host does its worst; one buffer for the
# whole window would be a thousand megabytes.
PEAK_GROWTH_LIMIT = 48 << 20


def sanitized(binary):
    with open(binary, "rb") as f:
        return b"__asan_init" in f.read()


def peak_resident(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) * 1024
    raise AssertionError("no VmHWM")


class HostileTrayHostTest(ProgramTest):
    tray = False    # the host under test is the only one

    def start_limited(self):
        binary = self.program.binary
        command = [binary] if sanitized(binary) else ["prlimit", f"--as={ADDRESS_SPACE_LIMIT}", "--", binary]
        program = self.desktop.run(command)
        self.started.append(program)
        window = self.main_window(timeout=10)
        self.desktop.wait_geometry(window, harness.Geometry(349, 107, 140, 5 * 22 + 49))
        return program, window

    def assert_huge_icon_is_harmless(self, size, host_args):
        program, window = self.start_limited()
        harness.wait_for(lambda: OLIVE in self.row_colours(window, RAM_GAUGE_ROW), 3, "the olive bar")
        before = peak_resident(program.process.pid)

        host = self.desktop.run([harness.options.xembed_host, str(size[0]), str(size[1]), *host_args])
        self.started.append(host)
        host.wait_line("^ready$")
        host.wait_line(rf"^resized {size[0]}x{size[1]}$", timeout=10)

        # The refresh goes on: more free memory turns the gauge blue within a few ticks.
        self.set_available_memory(3000000)
        harness.wait_for(lambda: BLUE in self.row_colours(window, RAM_GAUGE_ROW), 3, "the blue rise alert")
        self.assertTrue(program.running(), program.errors[-5:])
        growth = peak_resident(program.process.pid) - before
        self.assertLess(growth, PEAK_GROWTH_LIMIT, f"peak resident size grew by {growth >> 20} MiB")

        program.process.terminate()
        self.assertEqual(program.wait_exit(5), 0, program.errors[-5:])

    def test_a_huge_icon_window_on_the_default_visual(self):
        self.assert_huge_icon_is_harmless(HUGE, [])

    def test_a_huge_icon_window_on_the_hosts_32_bit_visual(self):
        self.assert_huge_icon_is_harmless(LARGE_ARGB, ["--argb"])


if __name__ == "__main__":
    harness.main()
