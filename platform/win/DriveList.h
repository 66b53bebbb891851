// The drive-letter map as text, for `quorvel --list-drives`.
#pragma once

#include <iosfwd>

// One line per letter in use, fields separated by tabs: "C:", the drive type (fixed, removable,
// remote, cdrom, ramdisk), the mount point, the file-system type, the volume label in square
// brackets and, on Linux, the device the mount comes from ("/dev/sda2", "server:/share").
// Control characters and backslashes in the texts are written as \ooo octal escapes, so every
// drive stays on one line.
void WriteDriveList(std::ostream& out);
