// What kind of disk a block device is, from the sysfs under the system root.
#pragma once

#include <cstddef>
#include <map>
#include <string>

namespace quorvel::kernel {

// Ordered from the best to the worst; a stacked device (dm, md) is as bad as its worst part.
enum class DeviceKind { Fixed, Removable, Optical, Ram, Loop, Remote, Unknown };

// What the partition table says the partition is for, as udev recorded it.
enum class PartitionRole { Unknown, EfiSystem, Other };

struct BlockDevice {
    DeviceKind Kind = DeviceKind::Unknown;
    std::string Name;  // the kernel's name ("sda1", "dm-0"), as /dev/disk/by-label links name it
    PartitionRole Role = PartitionRole::Unknown;
};

// Classifies the block devices of one look at the machine. Each sysfs device is looked at once,
// however many stacked devices share it: a wide stack of dm devices costs its size, not the
// number of its paths.
class BlockDevices {
public:
    // The block device with this number; Name is empty when the number is not a block
    // device (virtual file systems, network mounts, btrfs subvolume numbers).
    BlockDevice ByNumber(unsigned major, unsigned minor);

    // The block device that a mount source such as "/dev/sda2" or "/dev/mapper/root" names, for
    // file systems whose mounts carry a device number of their own (btrfs); Name "" when none.
    BlockDevice ByMountSource(const std::string& source);

    // Sysfs devices whose kind was worked out so far.
    std::size_t DevicesExamined() const { return kinds_.size(); }

private:
    BlockDevice BySysfsPath(const std::string& linkPath);
    DeviceKind KindOf(const std::string& devicePath, int depth);
    DeviceKind KindOfStack(const std::string& diskPath, int depth);

    // By canonical sysfs path; Unknown while a device's own parts are being looked at, so that a
    // loop in the stack ends there.
    std::map<std::string, DeviceKind> kinds_;
};

}  // namespace quorvel::kernel
