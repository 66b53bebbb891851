// A drive letter follows the mount table while the program runs: the same disk remounted or back
// under another device name is read again, anything else put over its mount point is never asked.
#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "platform/win/DriveList.h"
#include "platform/win/Kernel.h"
#include "platform/win/kernel/DriveLetters.h"
#include "tests/win_kernel/SysrootFixture.h"

using quorvel::testing::ScopedSysroot;
using quorvel::testing::TempTree;

namespace {

// statvfs stand-in: the file system id and size it answers, and the paths it was asked.
struct ScriptedFileSystems {
    unsigned long fsid = 77;
    fsblkcnt_t blocks = 5000;
    std::map<std::string, int> calls;
};
ScriptedFileSystems disks;

int ScriptedStatVfs(const char* path, struct statvfs* info) {
    ++disks.calls[path];
    *info = {};
    info->f_frsize = 4096;
    info->f_blocks = disks.blocks;
    info->f_bavail = 1000;
    info->f_fsid = disks.fsid;
    return 0;
}

int NoQuota(int, const char*, int, char*) {
    errno = ESRCH;
    return -1;
}

std::int64_t Clock() { return 0; }

constexpr const char* kStartMounts =
    "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
    "2 1 8:17 / /srv/data rw - ext4 /dev/sdb1 rw\n";

// C: is / (sda1), D: /srv/data (sdb1); sdc1 is another fixed disk, sdd1 a USB stick.
class DriveMounts : public ::testing::Test {
protected:
    explicit DriveMounts(const char* startMounts = kStartMounts) {
        disks = ScriptedFileSystems{};
        tree_.AddFixedPartition("sda", 8, 1, "/");
        tree_.AddFixedPartition("sdb", 8, 17, "/srv/data");
        tree_.AddFixedPartition("sdc", 8, 33, "/mnt/other");
        tree_.AddFixedPartition("sdd", 8, 49, "/media/stick");
        tree_.Write("sys/block/sdd/removable", "1\n");
        Remount(startMounts);
        root_.emplace(tree_.Root());
        quorvel::kernel::SetSystemCallsForTests({&ScriptedStatVfs, &NoQuota, &Clock});
    }

    // A new mount table, as the kernel would show it: a new version of the file.
    void Remount(const std::string& mountInfo) {
        tree_.Write("proc/self/mountinfo.new", mountInfo);
        std::rename(tree_.Path("proc/self/mountinfo.new").c_str(), tree_.Path("proc/self/mountinfo").c_str());
    }

    int CallsFor(const std::string& mountPoint) { return disks.calls[tree_.Path(mountPoint.substr(1))]; }

    static std::string DriveList() {
        std::ostringstream out;
        WriteDriveList(out);
        return out.str();
    }

    static bool ReadD(ULONGLONG& total) {
        ULARGE_INTEGER size;
        size.QuadPart = 0;
        const BOOL read = GetDiskFreeSpaceExA("D:\\", nullptr, &size, nullptr);
        total = size.QuadPart;
        return read != FALSE;
    }

    TempTree tree_;
    std::optional<ScopedSysroot> root_;
};

struct OverMountCase {
    const char* name;
    const char* mountsNow;
    bool read;  // D: reads, and is asked
};

class WhatIsMountedNow : public DriveMounts, public ::testing::WithParamInterface<OverMountCase> {};

TEST_P(WhatIsMountedNow, DecidesWhetherTheDriveIsRead) {
    ULONGLONG total = 0;
    ASSERT_TRUE(ReadD(total));
    ASSERT_EQ(CallsFor("/srv/data"), 1);

    Remount(GetParam().mountsNow);
    disks.fsid = 99;  // whatever is there now is another file system
    disks.blocks = 7000;
    SetLastError(ERROR_SUCCESS);
    EXPECT_EQ(ReadD(total), GetParam().read);
    if (GetParam().read) {
        EXPECT_EQ(total, 7000u * 4096u);
    } else {
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
    }
    EXPECT_EQ(CallsFor("/srv/data"), GetParam().read ? 2 : 1);
    // The letters stay as they were given.
    EXPECT_EQ(GetDriveTypeA("D:\\"), static_cast<UINT>(DRIVE_FIXED));
    EXPECT_EQ(GetDriveTypeA("E:\\"), static_cast<UINT>(DRIVE_NO_ROOT_DIR));
}

INSTANTIATE_TEST_SUITE_P(
    Mounts, WhatIsMountedNow,
    ::testing::Values(OverMountCase{"RemountedDisk",
                                    "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                    "7 1 8:17 / /srv/data rw - ext4 /dev/sdb1 rw\n",
                                    true},
                      OverMountCase{"DiskBackUnderAnotherName",
                                    "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                    "8 1 8:33 / /srv/data rw - ext4 /dev/sdc1 rw\n",
                                    true},
                      OverMountCase{"FuseOverIt",
                                    "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                    "2 1 8:17 / /srv/data rw - ext4 /dev/sdb1 rw\n"
                                    "9 2 0:50 / /srv/data rw - fuse.hangfs hangfs rw\n",
                                    false},
                      OverMountCase{"NetworkShareOverIt",
                                    "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                    "2 1 8:17 / /srv/data rw - ext4 /dev/sdb1 rw\n"
                                    "9 2 0:51 / /srv/data rw - nfs4 server:/export rw\n",
                                    false},
                      OverMountCase{"RamDiskOverIt",
                                    "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                    "2 1 8:17 / /srv/data rw - ext4 /dev/sdb1 rw\n"
                                    "9 2 0:52 / /srv/data rw - tmpfs tmpfs rw\n",
                                    false},
                      OverMountCase{"UsbStickOverIt",
                                    "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                    "2 1 8:17 / /srv/data rw - ext4 /dev/sdb1 rw\n"
                                    "9 2 8:49 / /srv/data rw - vfat /dev/sdd1 rw\n",
                                    false},
                      OverMountCase{"FuseOverTheFolderAbove",
                                    "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                    "2 1 8:17 / /srv/data rw - ext4 /dev/sdb1 rw\n"
                                    "9 1 0:50 / /srv rw - fuse.hangfs hangfs rw\n",
                                    false},
                      OverMountCase{"Unmounted", "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n", false},
                      // Unmounted, and the disk mounted somewhere else: the letter keeps its place.
                      OverMountCase{"MovedElsewhere",
                                    "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                    "7 1 8:17 / /mnt/other rw - ext4 /dev/sdb1 rw\n",
                                    false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DriveMounts, ADriveUncoveredIsReadAgain) {
    ULONGLONG total = 0;
    ASSERT_TRUE(ReadD(total));
    Remount(std::string(kStartMounts) + "9 2 0:50 / /srv/data rw - fuse.hangfs hangfs rw\n");
    EXPECT_FALSE(ReadD(total));
    Remount(kStartMounts);
    EXPECT_TRUE(ReadD(total));
    EXPECT_EQ(CallsFor("/srv/data"), 2);
}

// A disk mounted later gets no letter while running, and the letters given keep their places.
TEST_F(DriveMounts, LettersStayAsGiven) {
    const std::string before = DriveList();
    ASSERT_EQ(before,
              "C:\tfixed\t/\text4\t[]\t/dev/sda1\n"
              "D:\tfixed\t/srv/data\text4\t[]\t/dev/sdb1\n");
    Remount(
        "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "3 1 8:33 / /mnt/other rw - ext4 /dev/sdc1 rw\n"
        "7 1 8:17 / /srv/data rw - xfs /dev/sdb1 rw\n");
    EXPECT_EQ(DriveList(),
              "C:\tfixed\t/\text4\t[]\t/dev/sda1\n"
              "D:\tfixed\t/srv/data\txfs\t[]\t/dev/sdb1\n");
}

// Without a remount the file system under the path must stay the one first read: a disk
// unmounted unseen leaves the folder of the disk beneath.
TEST_F(DriveMounts, AnotherFileSystemUnderAnUnchangedMountFails) {
    ULONGLONG total = 0;
    ASSERT_TRUE(ReadD(total));
    disks.fsid = 99;
    EXPECT_FALSE(ReadD(total));
}

constexpr const char* kCoveredAtStart =
    "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
    "2 1 8:17 / /srv/data rw - ext4 /dev/sdb1 rw\n"
    "9 2 0:50 / /srv/data rw - fuse.hangfs hangfs rw\n";

class DriveCoveredAtStart : public DriveMounts {
protected:
    DriveCoveredAtStart() : DriveMounts(kCoveredAtStart) {}
};

// The disk is the machine's: it has its letter from the start, and reads once uncovered.
TEST_F(DriveCoveredAtStart, KeepsItsLetterAndIsNotAsked) {
    EXPECT_EQ(DriveList(),
              "C:\tfixed\t/\text4\t[]\t/dev/sda1\n"
              "D:\tfixed\t/srv/data\text4\t[]\t/dev/sdb1\n");
    EXPECT_EQ(GetDriveTypeA("D:\\"), static_cast<UINT>(DRIVE_FIXED));
    ULONGLONG total = 0;
    EXPECT_FALSE(ReadD(total));
    EXPECT_EQ(CallsFor("/srv/data"), 0);
    Remount(kStartMounts);
    EXPECT_TRUE(ReadD(total));
    EXPECT_EQ(CallsFor("/srv/data"), 1);
}

// Where a fixed disk is seen at a place, another covered there gets no letter.
TEST_F(DriveMounts, ADiskCoveredByAnotherDiskGetsNoLetter) {
    const auto letters = quorvel::kernel::BuildDriveLetters(
        "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
        "2 1 8:17 / /srv/data rw - ext4 /dev/sdb1 rw\n"
        "3 2 8:33 / /srv/data rw - ext4 /dev/sdc1 rw\n");
    ASSERT_EQ(letters.size(), 2u);
    EXPECT_EQ(letters[1].Source, "/dev/sdc1");
    EXPECT_TRUE(letters[1].Shown);
}

}  // namespace
