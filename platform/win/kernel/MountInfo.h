// The /proc/self/mountinfo text; a pure function, so it can be fuzzed.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quorvel::kernel {

struct MountEntry {
    unsigned Id = 0;        // the mount's own number; a new mount gets a new one
    unsigned ParentId = 0;  // the mount it sits on
    unsigned Major = 0;     // st_dev of the files on this mount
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

// The mounts of one reading of mountinfo, and which of them a path leads to.
class MountTable {
public:
    explicit MountTable(std::vector<MountEntry> mounts);
    // Its index holds views of the mount points: moved, never copied.
    MountTable(MountTable&&) = default;
    MountTable(const MountTable&) = delete;
    MountTable& operator=(const MountTable&) = delete;

    const std::vector<MountEntry>& Mounts() const { return mounts_; }
    // The mount that `path` (absolute, as the machine names it) leads to: from the root mount
    // down, at each folder of the path the mount on top of what is mounted there. A mount on a
    // folder above a drive's mount point, made later, hides that drive as surely as one on the
    // mount point itself. Where the numbers do not form one tree (hand-made tables), the last
    // mount listed on the path itself; null when nothing is.
    const MountEntry* ShownAt(std::string_view path) const;

private:
    const MountEntry* OnTopAt(std::size_t mount, std::string_view folder) const;

    std::vector<MountEntry> mounts_;
    bool tree_ = false;
    std::size_t root_ = 0;
    // (parent, mount point) -> the last mount listed there
    std::map<std::pair<unsigned, std::string_view>, std::size_t> children_;
};

// Decodes the kernel's octal escapes (\040 space, \011 tab, \012 newline, \134 backslash);
// a backslash not followed by three octal digits stays as it is.
std::string DecodeMountField(std::string_view field);

}  // namespace quorvel::kernel
