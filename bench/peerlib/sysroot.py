"""A frozen machine for counting the X requests of idle ticks: this machine's memory figures as they
were when it was made, and one fixed disk mounted at / whose free space nobody changes."""

import os
import shutil
import tempfile


def _write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        f.write(text)


def make_frozen_sysroot():
    """A directory to hand to Quorvel as QUORVEL_SYSROOT; remove it with remove_sysroot."""
    # On a RAM file system the free space of / stays put while others compile on the real disk.
    base = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None
    root = tempfile.mkdtemp(prefix="quorvel-frozen-", dir=base)
    with open("/proc/meminfo") as f:
        _write(root, "proc/meminfo", f.read())
    set_available_kib(root, available_kib(root))  # a fixed width, so that later values fit in place
    _write(root, "proc/self/mountinfo", "1 0 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n")
    _write(root, "sys/block/sda/removable", "0\n")
    _write(root, "sys/block/sda/sda1/dev", "8:1\n")
    _write(root, "sys/block/sda/sda1/partition", "1\n")
    os.makedirs(os.path.join(root, "sys/dev/block"))
    os.symlink("../../block/sda/sda1", os.path.join(root, "sys/dev/block/8:1"))
    os.makedirs(os.path.join(root, "dev/disk/by-label"))
    return root


def set_available_kib(root, kib):
    """Rewrites MemAvailable in the sysroot's /proc/meminfo in place, in one write of the same length,
    since Quorvel keeps the file open and reads it again from the start."""
    path = os.path.join(root, "proc/meminfo")
    with open(path) as f:
        lines = f.read().splitlines()
    lines = [f"MemAvailable:   {kib:>12} kB" if line.startswith("MemAvailable:") else line for line in lines]
    text = ("\n".join(lines) + "\n").encode()
    fd = os.open(path, os.O_WRONLY)
    try:
        os.pwrite(fd, text, 0)
        os.ftruncate(fd, len(text))
    finally:
        os.close(fd)


def available_kib(root):
    with open(os.path.join(root, "proc/meminfo")) as f:
        for line in f:
            if line.startswith("MemAvailable:"):
                return int(line.split()[1])
    raise ValueError("no MemAvailable in meminfo")


def remove_sysroot(root):
    shutil.rmtree(root, ignore_errors=True)
