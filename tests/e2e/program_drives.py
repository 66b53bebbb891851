"""A fixed drive served by a userspace driver (as NTFS partitions often are) whose server stops
answering statfs, before or after the start: the drive's gauge reads as failed, the other gauges go
on refreshing, and TERM ends the program at once. A FUSE file system put over a drive where the
mount table says so is not even asked. The drives the kernel keeps are asked directly, with no
helper process."""

import os
import subprocess
import unittest

import harness
from program_window import FULL, TITLE_ROW, ProgramTest

SYSTEM_PYTHON = "/usr/bin/python3"
HANG_FS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hang_fs.py")
# Rows on the window: physical memory is the second gauge, E: (the fixture's /home) the fifth.
RAM_ROW = TITLE_ROW + 25 + 10
E_ROW = TITLE_ROW + 3 + 4 * 22 + 10
BLUE, RED = 0x0000FF, 0xFF0000


def fuse_usable():
    if os.geteuid() != 0 or not os.path.exists("/dev/fuse"):
        return False
    return subprocess.run([SYSTEM_PYTHON, "-c", "import fuse"], capture_output=True).returncode == 0


@unittest.skipUnless(fuse_usable(), "needs root, /dev/fuse and python3-fuse")
class HungDriveTest(ProgramTest):
    def setUp(self):
        super().setUp()
        self.mount_point = os.path.join(self.machine, "home")
        self.log = os.path.join(self.machine, "statfs.log")
        self.server = None
        # A file system of its own that nothing else writes to: E:'s figures stay still, so a change
        # of colour can only come from the drive's reading.
        subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64m", "quiet", self.mount_point], check=True)

    def tearDown(self):
        self.unmount()
        subprocess.run(["umount", "-l", self.mount_point], capture_output=True)
        super().tearDown()

    def serve_e_by_a_userspace_driver(self):
        mountinfo = os.path.join(self.machine, "proc", "self", "mountinfo")
        with open(mountinfo) as f:
            table = f.read()
        self.assertIn(" /home rw,relatime - ext4 /dev/sdc1 rw", table)
        with open(mountinfo, "w") as f:
            f.write(table.replace(" /home rw,relatime - ext4 ", " /home rw,relatime - fuseblk "))

    def helper_processes(self, program):
        with open(f"/proc/{program.process.pid}/task/{program.process.pid}/children") as f:
            return f.read().split()

    def mount_hanging_file_system(self):
        open(self.log, "w").close()
        self.server = subprocess.Popen([SYSTEM_PYTHON, HANG_FS, self.log, self.mount_point, "-f",
                                        "-o", "fsname=hangfs"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        harness.wait_for(self.mounted, 15, "the FUSE file system mounted")

    def mounted(self):
        if self.server.poll() is not None:
            raise AssertionError(f"the FUSE server ended: {self.server.stderr.read()}")
        with open("/proc/self/mountinfo") as f:
            return any(line.split()[4] == self.mount_point and "hangfs" in line for line in f)

    def unmount(self):
        if self.server is None:
            return
        # KILL fails the calls still waiting on the server; then the mount goes.
        self.server.kill()
        self.server.wait()
        self.server.stderr.close()
        subprocess.run(["umount", "-l", self.mount_point], capture_output=True)
        self.server = None

    def statfs_calls(self):
        with open(self.log) as f:
            return f.read().count("statfs")

    def colours(self, window, row):
        return self.row_colours(window, row)

    def assert_others_refresh_and_term_ends_it(self, program, window):
        self.set_available_memory(3100000)
        harness.wait_for(lambda: BLUE in self.colours(window, RAM_ROW), 3, "the RAM gauge's rise alert")
        program.process.terminate()
        self.assertEqual(program.wait_exit(2), 0, program.errors[-5:])

    def test_hung_before_the_start(self):
        self.serve_e_by_a_userspace_driver()
        self.mount_hanging_file_system()
        program, window = self.start()
        harness.wait_for(lambda: self.statfs_calls() > 0, 3, "the drive asked")
        # Its first reading failed: the next shows a fall.
        harness.wait_for(lambda: RED in self.colours(window, E_ROW), 3, "E: read as failed")
        self.assert_others_refresh_and_term_ends_it(program, window)
        self.assertEqual(self.statfs_calls(), 1)

    def test_hung_after_the_start(self):
        self.serve_e_by_a_userspace_driver()
        program, window = self.start()
        harness.wait_for(lambda: RED not in self.colours(window, E_ROW), 3, "E: read")
        self.mount_hanging_file_system()
        harness.wait_for(lambda: RED in self.colours(window, E_ROW), 3, "E: read as failed")
        self.assert_others_refresh_and_term_ends_it(program, window)
        self.assertEqual(self.statfs_calls(), 1)

    def test_a_mount_over_the_drive_in_the_mount_table_is_never_asked(self):
        program, window = self.start()
        harness.wait_for(lambda: RED not in self.colours(window, E_ROW), 3, "E: read")
        # Every drive is on a file system the kernel keeps: none needs a helper.
        self.assertEqual(self.helper_processes(program), [])
        with open(os.path.join(self.machine, "proc", "self", "mountinfo"), "a") as f:
            f.write("9 3 0:99 / /home rw,nosuid,nodev - fuse hangfs rw\n")
        harness.wait_for(lambda: RED in self.colours(window, E_ROW), 3, "E: read as failed")
        self.mount_hanging_file_system()
        # Half a dozen refreshes.
        harness.stays(lambda: self.statfs_calls() == 0, 3, "E: left unasked")
        self.assert_others_refresh_and_term_ends_it(program, window)


if __name__ == "__main__":
    harness.main()
