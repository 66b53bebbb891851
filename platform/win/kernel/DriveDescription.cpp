// A drive letter's mount, from the drive-letter map and the label links.
#include "platform/win/DriveDescription.h"

#include "platform/win/kernel/DriveSource.h"
#include "platform/win/kernel/VolumeLabels.h"

namespace quorvel::kernel {

// The mount's source wins, even a network one that is no device path; with no source, a DeviceName
// of "sda1" gives "/dev/sda1".
std::string DriveDevice(const DriveEntry& drive) {
    if (!drive.Source.empty()) return drive.Source;
    return drive.DeviceName.empty() ? std::string() : "/dev/" + drive.DeviceName;
}

}  // namespace quorvel::kernel

DriveDescription DescribeDrive(char letter) {
    using namespace quorvel::kernel;
    const std::string root{letter, ':', '\\'};
    const DriveEntry* drive = FindDrive(root.c_str());
    // Without a drive the root itself, such as "Q:\", fills the mount point's place.
    if (drive == nullptr) return DriveDescription{root, {}, {}, {}};
    // Shown is not consulted: a covered letter is still described by its last mount.
    return DriveDescription{drive->MountPoint, drive->FsType, DriveDevice(*drive),
                            VolumeLabelOfDevice(drive->DeviceName)};
}
