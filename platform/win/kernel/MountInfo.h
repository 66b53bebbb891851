// The /proc/self/mountinfo text; a pure function, so it can be fuzzed.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quorvel::kernel {

struct MountEntry {
    unsigned Major = 0;  // st_dev of the files on this mount
    unsigned Minor = 0;
    std::string Root;        // the directory of the file system mounted here ("/" for all of it)
    std::string MountPoint;  // absolute, escapes decoded
    std::string FsType;
    std::string Source;  // "/dev/sda1", "server:/export", "tmpfs", ...
};

// One entry per well-formed line, in the order of the text (later mounts hide earlier ones on
// the same mount point). Optional fields may be any in number; lines without the "-"
// separator, with a bad device number or a relative mount point are skipped.
std::vector<MountEntry> ParseMountInfo(std::string_view text);

// Decodes the kernel's octal escapes (\040 space, \011 tab, \012 newline, \134 backslash);
// a backslash not followed by three octal digits stays as it is.
std::string DecodeMountField(std::string_view field);

}  // namespace quorvel::kernel
