// The drive-letter map: which mount of this machine answers to which letter. Built once per
// process from /proc/self/mountinfo and sysfs under the system root.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win/WinTypes.h"

namespace quorvel::kernel {

struct DriveEntry {
    char Letter = 0;
    UINT Type = 0;           // DRIVE_FIXED, DRIVE_REMOVABLE, ...
    std::string MountPoint;  // as the machine names it
    std::string Path;        // the mount point under the system root: what statvfs is asked
    std::string FsType;
    std::string Source;
    std::string DeviceName;   // kernel name of the block device; "" for network mounts
    std::string QuotaDevice;  // device node for quotactl under the system root; "" when none
    // The file system found at the mount point when the map was built (fixed drives only), so
    // that a disk unmounted later reads as failed rather than as the file system beneath it.
    bool HasFsId = false;
    unsigned long FsId = 0;
};

// Letters C: to Z: in order: first the fixed disks ("/" first, then by mount point), then the
// removable, optical, RAM-disk and network mounts by mount point; one letter per device (its
// shortest mount point), at most 24.
std::vector<DriveEntry> BuildDriveLetters(std::string_view mountInfoText);

// The process's map, built on first use.
const std::vector<DriveEntry>& DriveLetters();
// The entry for a root path "X:\" ("X:", "X:/", any case); null for anything else.
const DriveEntry* FindDrive(const char* rootPath);
void ForgetDriveLetters();

}  // namespace quorvel::kernel
