// The drive-letter map: which mount of this machine answers to which letter. The letters are given
// once per process from /proc/self/mountinfo and sysfs under the system root, so that the gauges
// never change places; which mount a letter reads follows the mount table while running.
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
    // The mount the letter reads, as mountinfo numbers it.
    unsigned MountId = 0;
    unsigned Major = 0;
    unsigned Minor = 0;
    // Whether that mount is what the mount point shows now. While another mount covers it, or
    // once it is unmounted, the letter reads as failed and nothing under its path is asked: a
    // network or FUSE file system put there could hang the call, and it is not this drive.
    bool Shown = true;
    // The file system that the first reading of this mount found (fixed drives only): should the
    // disk be unmounted unseen, the directory beneath it reads as failed, not as this drive.
    mutable bool HasFsId = false;
    mutable unsigned long FsId = 0;
};

// Letters C: to Z: in order: first the fixed disks ("/" first, then by mount point), then the
// removable, optical, RAM-disk and network mounts by mount point; one letter per device (its
// shortest mount point where it can be seen, else where it is covered), at most 24. A fixed disk
// covered by a mount that is no fixed disk (a network or FUSE file system, a RAM disk) keeps its
// letter, not shown.
std::vector<DriveEntry> BuildDriveLetters(std::string_view mountInfoText);

// Brings each letter up to date with a new reading of mountinfo. A letter keeps its mount point;
// it reads whatever disk of its own type is mounted there (the same disk remounted, or back under
// another device name), and is not shown while anything else is there or nothing is.
void FollowMounts(std::vector<DriveEntry>& letters, std::string_view mountInfoText);

// The process's map, built on first use; each use first looks whether the mounts have changed.
const std::vector<DriveEntry>& DriveLetters();
// The entry for a root path "X:\" ("X:", "X:/", any case); null for anything else.
const DriveEntry* FindDrive(const char* rootPath);
void ForgetDriveLetters();

}  // namespace quorvel::kernel
