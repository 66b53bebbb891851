// What kind of disk a block device is, from the sysfs under the system root.
#pragma once

#include <string>

namespace quorvel::kernel {

// Ordered from the best to the worst; a stacked device (dm, md) is as bad as its worst part.
enum class DeviceKind { Fixed, Removable, Optical, Ram, Loop, Remote, Unknown };

struct BlockDevice {
    DeviceKind Kind = DeviceKind::Unknown;
    std::string Name;  // the kernel's name ("sda1", "dm-0"), as /dev/disk/by-label links name it
};

// The block device with this number; Name is empty when the number is not a block
// device (virtual file systems, network mounts, btrfs subvolume numbers).
BlockDevice ClassifyBlockDevice(unsigned major, unsigned minor);

// The block device that a mount source such as "/dev/sda2" or "/dev/mapper/root" names, for
// file systems whose mounts carry a device number of their own (btrfs); Name "" when none.
BlockDevice ClassifyMountSource(const std::string& source);

}  // namespace quorvel::kernel
