// What a drive letter stands for, as the system names it: what the tip over a drive's gauge tells
// beside the amounts.
#pragma once

#include <string>

struct DriveDescription {
    std::string root;        // the mount point on Linux, "C:\" on Windows
    std::string fileSystem;  // "ext4", "NTFS"; "" when unknown
    std::string device;      // "/dev/sda2", "server:/share"; "" where the system names none (Windows)
    std::string label;       // the volume's label as its bytes are; "" for none
};

// The drive with this letter as the mount table (Linux) or the volume (Windows) describes it;
// only the root "X:\" when the letter names no drive. Takes no reading of the drive's amounts
// and never touches a network mount.
DriveDescription DescribeDrive(char letter);
