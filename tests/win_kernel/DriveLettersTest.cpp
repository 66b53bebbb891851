// The drive-letter map on fixture trees: which mounts get letters, in which order, of which type.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "platform/win/DriveList.h"
#include "platform/win/Kernel.h"
#include "platform/win/kernel/BlockDevices.h"
#include "platform/win/kernel/DriveLetters.h"
#include "tests/win_kernel/SysrootFixture.h"

using quorvel::testing::FixtureRoot;
using quorvel::testing::ScopedSysroot;
using quorvel::testing::TempTree;

namespace {

std::string DriveList() {
    std::ostringstream out;
    WriteDriveList(out);
    return out.str();
}

struct ListCase {
    const char* fixture;
    const char* list;
};

class DriveListOfFixture : public ::testing::TestWithParam<ListCase> {};

TEST_P(DriveListOfFixture, MatchesTheMachine) {
    ScopedSysroot root(FixtureRoot(GetParam().fixture));
    EXPECT_EQ(DriveList(), GetParam().list);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, DriveListOfFixture,
    ::testing::Values(
        // Fixed disks first ("/" as C:, a dm-crypt volume on the fixed disk among them), one
        // letter per device (the bind mount /projects and the second mount /srv/data-mirror get
        // none), then the others; snaps, tmpfs and the EFI system partition (by its partition
        // type) get none.
        ListCase{"desktop",
                 "C:\tfixed\t/\text4\t[system]\t/dev/nvme0n1p2\n"
                 "D:\tfixed\t/data\txfs\t[]\t/dev/sdc1\n"
                 "E:\tfixed\t/home\text4\t[Home Disk]\t/dev/mapper/home\n"
                 "F:\tcdrom\t/media/user/DVD\tiso9660\t[UBUNTU_22_04]\t/dev/sr0\n"
                 "G:\tremovable\t/media/user/My Disk\tvfat\t[USB Stick]\t/dev/sdb1\n"
                 "H:\tremote\t/net/share\tnfs4\t[]\tfileserver:/export/share\n"},
        // USB stick, loop-mounted squashfs and ext4, zram, tmpfs, NFS, CIFS, optical: not one fixed.
        ListCase{"nofixed",
                 "C:\tcdrom\t/media/cdrom\tudf\t[]\t/dev/sr0\n"
                 "D:\tremovable\t/media/stick\texfat\t[STICK]\t/dev/sda1\n"
                 "E:\tremote\t/net/cifs\tcifs\t[]\t//winserver/public\n"
                 "F:\tremote\t/net/nfs\tnfs\t[]\tfileserver:/export\n"
                 "G:\tramdisk\t/var/cache/fast\text4\t[]\t/dev/zram1\n"},
        // Subvolumes carry device numbers of their own; the mount source names the one disk.
        // Without udev's record of partition types, a FAT file system at /boot/efi is taken
        // for the EFI system partition.
        ListCase{"btrfs", "C:\tfixed\t/\tbtrfs\t[fedora]\t/dev/sda2\n"},
        // A container host: 19 volumes of Docker's device-mapper storage on a fixed disk, a
        // kubelet volume on another and containerd's and rootless Podman's overlays get no
        // letter, nor does the EFI system partition; the data disk behind them does, and so
        // does the network share. The SD card, which the kernel does not call removable, is.
        ListCase{"containers",
                 "C:\tfixed\t/\text4\t[]\t/dev/sda2\n"
                 "D:\tfixed\t/var/www\txfs\t[Data]\t/dev/sdc1\n"
                 "E:\tremovable\t/media/user/SDCARD\tvfat\t[SDCARD]\t/dev/mmcblk0p1\n"
                 "F:\tremote\t/net/share\tnfs4\t[]\tfileserver:/export/share\n"}),
    [](const auto& info) { return std::string(info.param.fixture); });

struct TypeCase {
    const char* rootPath;
    UINT type;
};

class DriveTypeOnDesktop : public ::testing::TestWithParam<TypeCase> {};

TEST_P(DriveTypeOnDesktop, AnswersByRootPath) {
    ScopedSysroot root(FixtureRoot("desktop"));
    EXPECT_EQ(GetDriveTypeA(GetParam().rootPath), GetParam().type) << GetParam().rootPath;
}

INSTANTIATE_TEST_SUITE_P(RootPaths, DriveTypeOnDesktop,
                         ::testing::Values(TypeCase{"A:\\", DRIVE_NO_ROOT_DIR},
                                           TypeCase{"B:\\", DRIVE_NO_ROOT_DIR}, TypeCase{"C:\\", DRIVE_FIXED},
                                           TypeCase{"E:\\", DRIVE_FIXED}, TypeCase{"F:\\", DRIVE_CDROM},
                                           TypeCase{"G:\\", DRIVE_REMOVABLE}, TypeCase{"H:\\", DRIVE_REMOTE},
                                           TypeCase{"I:\\", DRIVE_NO_ROOT_DIR},
                                           TypeCase{"Z:\\", DRIVE_NO_ROOT_DIR}, TypeCase{"c:\\", DRIVE_FIXED},
                                           TypeCase{"C:", DRIVE_FIXED}, TypeCase{"C:/", DRIVE_FIXED},
                                           TypeCase{"", DRIVE_NO_ROOT_DIR}, TypeCase{"C", DRIVE_NO_ROOT_DIR},
                                           TypeCase{"C:\\home", DRIVE_NO_ROOT_DIR},
                                           TypeCase{"CC:\\", DRIVE_NO_ROOT_DIR},
                                           TypeCase{"%:\\", DRIVE_NO_ROOT_DIR}));

TEST(GetDriveTypeA, NullRootPathHasNoRootDirectory) {
    ScopedSysroot root(FixtureRoot("desktop"));
    EXPECT_EQ(GetDriveTypeA(nullptr), DRIVE_NO_ROOT_DIR);
}

// D: is listed as mounted but its mount point is gone: the letter stays taken, E: stays E:.
TEST(GetDriveTypeA, AMountPointThatIsGoneHasNoRootDirectory) {
    ScopedSysroot root(FixtureRoot("c_and_e"));
    EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_FIXED);
    EXPECT_EQ(GetDriveTypeA("D:\\"), DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(GetDriveTypeA("E:\\"), DRIVE_FIXED);
    EXPECT_EQ(GetDriveTypeA("F:\\"), DRIVE_NO_ROOT_DIR);
}

TEST(DriveLetters, StopAtZ) {
    TempTree tree;
    std::string mountInfo = tree.AddFixedPartition("sda", 8, 1, "/");
    for (int disk = 1; disk < 30; ++disk) {
        const std::string name = "xd" + std::string(disk < 10 ? "0" : "") + std::to_string(disk);
        mountInfo += tree.AddFixedPartition(name, 252, static_cast<unsigned>(disk),
                                            "/disk" + std::to_string(100 + disk));
    }
    tree.Write("proc/self/mountinfo", mountInfo);
    ScopedSysroot root(tree.Root());

    const auto& letters = quorvel::kernel::DriveLetters();
    ASSERT_EQ(letters.size(), 24u);
    EXPECT_EQ(letters.front().Letter, 'C');
    EXPECT_EQ(letters.front().MountPoint, "/");
    EXPECT_EQ(letters[1].MountPoint, "/disk101");
    EXPECT_EQ(letters.back().Letter, 'Z');
    EXPECT_EQ(letters.back().MountPoint, "/disk123");
    EXPECT_EQ(GetDriveTypeA("Z:\\"), DRIVE_FIXED);
}

TEST(DriveLetters, ThousandsOfSnapsLeaveOneDisk) {
    TempTree tree;
    std::string mountInfo = tree.AddFixedPartition("sda", 8, 1, "/");
    for (int i = 0; i < 3000; ++i) {
        mountInfo += "100 1 7:" + std::to_string(i) + " / /snap/app" + std::to_string(i) +
                     "/12 ro,nodev,relatime shared:9 - squashfs /dev/loop" + std::to_string(i) + " ro\n";
    }
    tree.Write("proc/self/mountinfo", mountInfo);
    ScopedSysroot root(tree.Root());
    EXPECT_EQ(DriveList(), "C:\tfixed\t/\text4\t[]\t/dev/sda1\n");
}

// A later mount on the same mount point hides the disk mounted there before.
TEST(DriveLetters, AnOvermountedDiskGetsNoLetter) {
    ScopedSysroot root(FixtureRoot("desktop"));
    const auto letters = quorvel::kernel::BuildDriveLetters(
        "1 0 259:2 / / rw - ext4 /dev/nvme0n1p2 rw\n"
        "2 1 8:33 / /data rw - xfs /dev/sdc1 rw\n"
        "3 2 0:40 / /data rw - tmpfs tmpfs rw\n"
        "4 1 8:17 / /media/stick rw - vfat /dev/sdb1 rw\n"
        "5 1 0:41 / /media/stick rw - tmpfs tmpfs rw\n"
        "6 1 8:33 / /media/stick rw - xfs /dev/sdc1 rw\n");
    ASSERT_EQ(letters.size(), 2u);
    EXPECT_EQ(letters[0].MountPoint, "/");
    // sdc1, hidden at /data, is visible at /media/stick and is fixed.
    EXPECT_EQ(letters[1].MountPoint, "/media/stick");
    EXPECT_EQ(letters[1].Type, static_cast<UINT>(DRIVE_FIXED));
}

// A stacked device is as removable as the disks under it; one without parts is not a drive.
TEST(DriveLetters, StackedDevicesTakeTheKindOfTheirParts) {
    TempTree tree;
    tree.CopyFixture("desktop");
    tree.Write("sys/block/dm-1/removable", "0\n");
    tree.Link("sys/block/dm-1/slaves/sdb1", "../../sdb/sdb1");  // the USB stick
    tree.Link("sys/dev/block/254:1", "../../block/dm-1");
    tree.Write("sys/block/dm-2/removable", "0\n");  // no slaves
    tree.Link("sys/dev/block/254:2", "../../block/dm-2");
    const std::string mountInfo =
        "1 0 259:2 / / rw - ext4 /dev/nvme0n1p2 rw\n"
        "2 1 254:1 / /media/crypt rw - ext4 /dev/mapper/crypt rw\n"
        "3 1 254:2 / /mnt/odd rw - ext4 /dev/mapper/odd rw\n";
    tree.Write("proc/self/mountinfo", mountInfo);
    ScopedSysroot root(tree.Root());
    EXPECT_EQ(DriveList(),
              "C:\tfixed\t/\text4\t[system]\t/dev/nvme0n1p2\n"
              "D:\tremovable\t/media/crypt\text4\t[]\t/dev/mapper/crypt\n");
}

// Container storage is known by its folders, wherever the disk under it sits; a disk mounted on
// the folder itself is a disk of the machine. An EFI partition is known by its type, MBR or GPT,
// wherever it is mounted; a partition of another type at /boot/efi is an ordinary disk.
TEST(DriveLetters, NoFixedLetterForContainerStorageOrTheEfiPartition) {
    TempTree tree;
    std::string mountInfo = tree.AddFixedPartition("sda", 8, 1, "/");
    const char* const storage[] = {"/var/lib/docker/overlay2/abc/merged",
                                   "/var/lib/containerd/io.containerd.snapshotter.v1.native/s/1",
                                   "/var/lib/containers/storage/volumes/v/_data",
                                   "/run/containerd/k8s.io/x/rootfs",
                                   "/var/lib/kubelet/pods/p/volumes/kubernetes.io~csi/v/mount",
                                   "/home/ann/.local/share/docker/volumes/v/_data",
                                   "/home/ann/.local/share/containers/storage/volumes/v/_data",
                                   "/var/snap/docker/common/var-lib-docker/volumes/v/_data"};
    unsigned minor = 2;
    for (const char* mountPoint : storage) {
        mountInfo += tree.AddFixedPartition("xd" + std::to_string(minor), 252, minor, mountPoint);
        ++minor;
    }
    mountInfo += tree.AddFixedPartition("xdocker", 252, 50, "/var/lib/docker");
    mountInfo += tree.AddFixedPartition("xesp", 252, 51, "/mnt/esp");
    tree.Write("run/udev/data/b252:51", "E:ID_PART_ENTRY_SCHEME=dos\nE:ID_PART_ENTRY_TYPE=0xef\n");
    mountInfo += tree.AddFixedPartition("xfat", 252, 52, "/boot/efi");
    tree.Write("run/udev/data/b252:52", "E:ID_PART_ENTRY_TYPE=ebd0a0a2-b9e5-4433-87c0-68b6b72699c7\n");
    tree.Write("proc/self/mountinfo", mountInfo);
    ScopedSysroot root(tree.Root());
    EXPECT_EQ(DriveList(),
              "C:\tfixed\t/\text4\t[]\t/dev/sda1\n"
              "D:\tfixed\t/boot/efi\text4\t[]\t/dev/xfat1\n"
              "E:\tfixed\t/var/lib/docker\text4\t[]\t/dev/xdocker1\n");
}

// 20 dm devices on each of 7 levels, each on all 20 of the level below, the last on one disk:
// every device is looked at once, not once per path from the top (20 to the 7th).
TEST(BlockDevices, AWideStackIsWalkedOncePerDevice) {
    TempTree tree;
    tree.AddFixedPartition("sda", 8, 1, "/");
    constexpr int kWidth = 20;
    constexpr int kLevels = 7;
    const auto name = [](int level, int i) { return "dm-" + std::to_string(level * 100 + i); };
    tree.Write("sys/block/dm-0/removable", "0\n");
    tree.Link("sys/dev/block/254:0", "../../block/dm-0");
    for (int level = 1; level <= kLevels; ++level) {
        for (int i = 0; i < kWidth; ++i) {
            const std::string device = name(level, i);
            tree.Write("sys/block/" + device + "/removable", "0\n");
            if (level == 1) tree.Link("sys/block/dm-0/slaves/" + device, "../../" + device);
            for (int j = 0; level > 1 && j < kWidth; ++j) {
                tree.Link("sys/block/" + name(level - 1, j) + "/slaves/" + device, "../../" + device);
            }
            if (level == kLevels) tree.Link("sys/block/" + device + "/slaves/sda1", "../../sda/sda1");
        }
    }
    ScopedSysroot root(tree.Root());
    quorvel::kernel::BlockDevices devices;
    const quorvel::kernel::BlockDevice top = devices.ByNumber(254, 0);
    EXPECT_EQ(top.Name, "dm-0");
    EXPECT_EQ(top.Kind, quorvel::kernel::DeviceKind::Fixed);
    EXPECT_EQ(devices.DevicesExamined(), 1u + kWidth * kLevels + 1u);
}

// A stack that loops back on itself is no disk, and the walk ends.
TEST(BlockDevices, ALoopInTheStackEnds) {
    TempTree tree;
    tree.Write("sys/block/dm-0/removable", "0\n");
    tree.Write("sys/block/dm-1/removable", "0\n");
    tree.Link("sys/block/dm-0/slaves/dm-1", "../../dm-1");
    tree.Link("sys/block/dm-1/slaves/dm-0", "../../dm-0");
    tree.Link("sys/dev/block/254:0", "../../block/dm-0");
    ScopedSysroot root(tree.Root());
    quorvel::kernel::BlockDevices devices;
    EXPECT_EQ(devices.ByNumber(254, 0).Kind, quorvel::kernel::DeviceKind::Unknown);
    EXPECT_EQ(devices.DevicesExamined(), 2u);
}

TEST(DriveLetters, AreBuiltOnceNotPerCall) {
    TempTree tree;
    tree.CopyFixture("c_and_e");
    ScopedSysroot root(tree.Root());
    ASSERT_EQ(GetDriveTypeA("E:\\"), DRIVE_FIXED);
    tree.Write("proc/self/mountinfo", "");
    EXPECT_EQ(GetDriveTypeA("E:\\"), DRIVE_FIXED);
    quorvel::kernel::ResetKernelForTests();
    EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_NO_ROOT_DIR);
}

TEST(DriveList, EscapesControlCharactersAndBackslashes) {
    TempTree tree;
    tree.CopyFixture("c_and_e");
    tree.Link("dev/disk/by-label/tab\\x09new\\x0aline\\x5c", "../../sda1");
    tree.Write("proc/self/mountinfo", "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n");
    ScopedSysroot root(tree.Root());
    EXPECT_EQ(DriveList(), "C:\tfixed\t/\text4\t[tab\\011new\\012line\\134]\t/dev/sda1\n");
}

}  // namespace
