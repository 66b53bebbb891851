"""A FUSE file system of one empty folder whose statfs never answers, as a dead server's would.
Every statfs is written to the log given first; the mount point comes second. Run with the system
interpreter (python3-fuse); ended with KILL, which fails the calls left waiting."""

import errno
import stat
import sys
import threading

import fuse

fuse.fuse_python_api = (0, 2)
LOG = sys.argv.pop(1)
NEVER = threading.Event()


class HangingFileSystem(fuse.Fuse):
    def getattr(self, path):
        if path != "/":
            return -errno.ENOENT
        st = fuse.Stat()
        st.st_mode = stat.S_IFDIR | 0o755
        st.st_nlink = 2
        return st

    def readdir(self, path, offset):
        for name in (".", ".."):
            yield fuse.Direntry(name)

    def statfs(self):
        with open(LOG, "a") as log:
            log.write("statfs\n")
        NEVER.wait()
        return -errno.EIO


if __name__ == "__main__":
    server = HangingFileSystem(version="%prog", usage="", dash_s_do="setsingle")
    server.parse(errex=1)
    server.main()
