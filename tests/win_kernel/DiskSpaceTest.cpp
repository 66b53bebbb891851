// GetDiskFreeSpaceExA: statvfs numbers, the user's quota, failures and network drives.
#include <gtest/gtest.h>

#include <sys/quota.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/win/Kernel.h"
#include "tests/win_kernel/SysrootFixture.h"

using quorvel::testing::FixtureRoot;
using quorvel::testing::ScopedSysroot;
using quorvel::testing::TempTree;

namespace {

// What the stand-in system calls answer, and what they were asked.
struct ScriptedDisk {
    bool statFails = false;
    struct statvfs info {};
    int statCalls = 0;
    std::string lastStatPath;

    // Refusing by default keeps quotas out of tests that set none, so their available space
    // follows from f_bavail alone.
    bool quotaFails = true;
    int quotaError = ESRCH;  // quotas are off
    struct dqblk quota {};
    std::string quotaDevice;
    int quotaId = -1;
    int quotaCalls = 0;

    // Tests move this clock by hand, so they can cross a minute without waiting.
    std::int64_t clockMillis = 1000;
};
// The scripted calls are plain functions that carry no context, so what they share is global. The
// DiskSpace constructor resets it before each test.
ScriptedDisk script;

// Counts the call and notes the path before deciding to fail, so a refused call is recorded too.
// Failure follows the system convention of -1 with errno set.
int ScriptedStatVfs(const char* path, struct statvfs* info) {
    ++script.statCalls;
    script.lastStatPath = path;
    if (script.statFails) {
        errno = ENOENT;
        return -1;
    }
    *info = script.info;
    return 0;
}

// Accepts only a query for a user's quota; any other command fails the running test.
int ScriptedQuotaCtl(int command, const char* special, int id, char* address) {
    EXPECT_EQ(command, static_cast<int>(QCMD(Q_GETQUOTA, USRQUOTA)));
    ++script.quotaCalls;
    script.quotaDevice = special;
    script.quotaId = id;
    if (script.quotaFails) {
        errno = script.quotaError;
        return -1;
    }
    // The address arrives as char*, as quotactl declares it, and must point to a whole dqblk.
    std::memcpy(address, &script.quota, sizeof script.quota);
    return 0;
}

std::int64_t ScriptedClock() { return script.clockMillis; }

class DiskSpace : public ::testing::Test {
protected:
    // The sysroot is in place before the body runs. The figures give 4096000 bytes available,
    // 20480000 in total and 4915200 free; f_bavail and f_bfree differ so that a mix-up of the two
    // would show.
    DiskSpace() : root_(FixtureRoot("desktop")) {
        script = ScriptedDisk{};
        script.info.f_frsize = 4096;
        script.info.f_bsize = 65536;  // must not be used while f_frsize is set
        script.info.f_blocks = 5000;
        script.info.f_bfree = 1200;
        script.info.f_bavail = 1000;
        script.info.f_fsid = 77;
        // Installed before a test makes its first drive call, so the drive map is built from the
        // scripted answers as well.
        quorvel::kernel::SetSystemCallsForTests({&ScriptedStatVfs, &ScriptedQuotaCtl, &ScriptedClock});
    }

    // Hands back the full 64-bit amounts. They mean something only when the result is true, so
    // callers assert that first.
    static bool Read(const char* rootPath, ULONGLONG& available, ULONGLONG& total, ULONGLONG& totalFree) {
        ULARGE_INTEGER a;
        ULARGE_INTEGER t;
        ULARGE_INTEGER f;
        const BOOL ok = GetDiskFreeSpaceExA(rootPath, &a, &t, &f);
        available = a.QuadPart;
        total = t.QuadPart;
        totalFree = f.QuadPart;
        return ok != FALSE;
    }

    ScopedSysroot root_;
};

TEST_F(DiskSpace, ComesFromStatvfsOfTheMountPointUnderTheRoot) {
    ULONGLONG available = 0, total = 0, totalFree = 0;
    ASSERT_TRUE(Read("E:\\", available, total, totalFree));
    EXPECT_EQ(available, 1000u * 4096u);
    EXPECT_EQ(total, 5000u * 4096u);
    EXPECT_EQ(totalFree, 1200u * 4096u);
    EXPECT_EQ(script.lastStatPath, FixtureRoot("desktop") + "/home");
    // Asked about the user's quota on the device the mount names, under the root.
    EXPECT_EQ(script.quotaDevice, FixtureRoot("desktop") + "/dev/mapper/home");
    // The quota asked for is that of the real user id, not the effective one.
    EXPECT_EQ(script.quotaId, static_cast<int>(::getuid()));
}

TEST_F(DiskSpace, OutPointersMayBeNull) {
    // A caller may leave out any of the amounts; the call still succeeds.
    EXPECT_TRUE(GetDiskFreeSpaceExA("C:\\", nullptr, nullptr, nullptr));
}

TEST_F(DiskSpace, AmountsBeyond32BitsAreKept) {
    // 1310720 * 4096 is 5368709120, above 2^32; cut to 32 bits it would read 1073741824. The total
    // below reaches 2^52.
    script.info.f_bavail = 1310720;  // 5 GiB in 4 KiB blocks
    script.info.f_blocks = 1ULL << 40;
    ULONGLONG available = 0, total = 0, totalFree = 0;
    ASSERT_TRUE(Read("C:\\", available, total, totalFree));
    EXPECT_EQ(available, 5368709120ULL);
    EXPECT_EQ(total, (1ULL << 40) * 4096);
}

// Limits are in units of 1024 bytes while usage and the expected result are in bytes, so the limit
// must be scaled before usage is subtracted.
struct QuotaCase {
    const char* name;
    bool quotaFails;
    // Mask of QIF_ bits saying which parts of the quota answer are filled in.
    std::uint32_t valid;
    std::uint64_t hardLimitKiB;
    std::uint64_t softLimitKiB;
    std::uint64_t usedBytes;
    ULONGLONG available;
};

class DiskQuota : public DiskSpace, public ::testing::WithParamInterface<QuotaCase> {};

// The expected amount is the smaller of the 4096000 bytes free on the volume and the hard limit
// less the usage, but not below zero.
TEST_P(DiskQuota, LowersTheFreeSpaceToWhatIsLeftToTheUser) {
    const QuotaCase& c = GetParam();
    script.quotaFails = c.quotaFails;
    script.quota.dqb_valid = c.valid;
    script.quota.dqb_bhardlimit = c.hardLimitKiB;
    script.quota.dqb_bsoftlimit = c.softLimitKiB;
    script.quota.dqb_curspace = c.usedBytes;
    ULONGLONG available = 0, total = 0, totalFree = 0;
    ASSERT_TRUE(Read("C:\\", available, total, totalFree));
    EXPECT_EQ(available, c.available);
    EXPECT_EQ(total, 5000u * 4096u);  // the volume's size stays
}

// A limit of 1000 KiB with 400 KiB used leaves 614400 bytes, below the free space, so it wins;
// 100000 KiB leaves far more than is free, so it does not. With 2000 KiB used of 1000 the result
// is 0 rather than a wrapped unsigned number. A hard limit of 0 means no limit, and the soft limit
// does not count. QIF_USAGE alone leaves the limit of 1 unread.
INSTANTIATE_TEST_SUITE_P(
    Quotas, DiskQuota,
    ::testing::Values(QuotaCase{"QuotasOff", true, QIF_ALL, 100, 0, 0, 4096000},
                      QuotaCase{"LimitBelowFreeSpace", false, QIF_ALL, 1000, 0, 400 * 1024, 600 * 1024},
                      QuotaCase{"LimitAboveFreeSpace", false, QIF_ALL, 100000, 0, 1024, 4096000},
                      QuotaCase{"OverTheLimit", false, QIF_ALL, 1000, 0, 2000 * 1024, 0},
                      QuotaCase{"NoHardLimit", false, QIF_ALL, 0, 10, 9 * 1024, 4096000},
                      QuotaCase{"LimitsNotValid", false, QIF_USAGE, 1, 0, 0, 4096000}),
    [](const auto& info) { return std::string(info.param.name); });

// A refusal (quotas off, no quota support, no device node) is believed for a while; an answer is
// never kept, since a limit may be set at any time where quotas are on.
struct QuotaMemoryCase {
    const char* name;
    bool quotaFails;
    int error;
    std::int64_t laterMillis;  // when the second reading comes
    // 1 means the second reading relied on the remembered refusal, 2 that the system was asked
    // again.
    int callsForTwoReadings;
};

class QuotaMemory : public DiskSpace, public ::testing::WithParamInterface<QuotaMemoryCase> {};

TEST_P(QuotaMemory, AsksAgainOnlyAsOftenAsNeeded) {
    const QuotaMemoryCase& c = GetParam();
    script.quotaFails = c.quotaFails;
    script.quotaError = c.error;
    script.quota.dqb_valid = QIF_ALL;
    script.quota.dqb_bhardlimit = 1000;
    ULONGLONG available = 0, total = 0, totalFree = 0;
    ASSERT_TRUE(Read("C:\\", available, total, totalFree));
    // Building the drive map calls statvfs too, so only the increase after the first reading says
    // what the second one did.
    const int statCallsAfterFirst = script.statCalls;
    script.clockMillis += c.laterMillis;
    ASSERT_TRUE(Read("C:\\", available, total, totalFree));
    EXPECT_EQ(script.quotaCalls, c.callsForTwoReadings);
    EXPECT_EQ(script.statCalls, statCallsAfterFirst + 1);  // the free space itself is read every time
}

// The refusal holds for less than 60000 ms: at 59999 it is still believed, at exactly 60000 the
// quota is asked for again. The last case answers instead of refusing, so even half a second later
// it is asked anew.
INSTANTIATE_TEST_SUITE_P(Quotas, QuotaMemory,
                         ::testing::Values(QuotaMemoryCase{"QuotasOffWithinAMinute", true, ESRCH, 59999, 1},
                                           QuotaMemoryCase{"QuotasOffAMinuteLater", true, ESRCH, 60000, 2},
                                           QuotaMemoryCase{"NoQuotaSupportWithinAMinute", true, ENOSYS, 500,
                                                           1},
                                           QuotaMemoryCase{"NoDeviceNodeWithinAMinute", true, ENOENT, 500, 1},
                                           QuotaMemoryCase{"QuotasOnHalfASecondLater", false, 0, 500, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The remembered refusal belongs to the drive's device: another drive is still asked.
TEST_F(DiskSpace, ARefusalIsRememberedPerDevice) {
    ULARGE_INTEGER available;
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &available, nullptr, nullptr));
    ASSERT_TRUE(GetDiskFreeSpaceExA("F:\\", &available, nullptr, nullptr));
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &available, nullptr, nullptr));
    // C: and F: each ask once; the second reading of C: finds its refusal still remembered, since
    // the clock has not moved.
    EXPECT_EQ(script.quotaCalls, 2);
}

TEST_F(DiskSpace, AFailedStatvfsIsAFailedCall) {
    script.statFails = true;
    // Cleared first, so the code read below must come from this call.
    SetLastError(ERROR_SUCCESS);
    ULARGE_INTEGER available;
    EXPECT_FALSE(GetDiskFreeSpaceExA("C:\\", &available, nullptr, nullptr));
    // The scripted ENOENT has to surface as the Windows error for a missing path.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

// A disk unmounted while running leaves the empty directory on the disk beneath it.
TEST_F(DiskSpace, AnotherFileSystemAtTheMountPointIsAFailedCall) {
    ULARGE_INTEGER available;
    ASSERT_TRUE(GetDiskFreeSpaceExA("E:\\", &available, nullptr, nullptr));  // the map records fsid 77
    // The path still answers, but with an id other than the recorded one. Without that comparison
    // the numbers of the disk beneath would be reported as those of E:.
    script.info.f_fsid = 78;
    EXPECT_FALSE(GetDiskFreeSpaceExA("E:\\", &available, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
}

TEST_F(DiskSpace, NetworkDrivesAreNeverAsked) {
    (void)GetDriveTypeA("C:\\");  // the map is built (one statvfs per fixed disk)
    // Counted after the map exists, so a further call could only come from the reading of I:. A
    // statvfs on an unreachable network mount can block, which is why the drive must fail without
    // one.
    const int callsBefore = script.statCalls;
    ULARGE_INTEGER available;
    EXPECT_FALSE(GetDiskFreeSpaceExA("I:\\", &available, nullptr, nullptr));
    EXPECT_EQ(script.statCalls, callsBefore);
}

TEST_F(DiskSpace, LettersWithoutADriveFail) {
    ULARGE_INTEGER available;
    // Two letters with no drive, an empty path, and a folder below a root: only the root of an
    // existing drive is accepted.
    for (const char* rootPath : {"A:\\", "J:\\", "", "C:\\home"}) {
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(GetDiskFreeSpaceExA(rootPath, &available, nullptr, nullptr)) << rootPath;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    }
}

// Compares only the total, because free space on a real volume can change between the two calls.
TEST(DiskSpaceOfRealDirectories, TotalIsTheVolumeSize) {
    ScopedSysroot root(FixtureRoot("desktop"));
    struct statvfs expected {};
    ASSERT_EQ(::statvfs((FixtureRoot("desktop") + "/home").c_str(), &expected), 0);
    ULARGE_INTEGER total;
    ASSERT_TRUE(GetDiskFreeSpaceExA("F:\\", nullptr, &total, nullptr));
    EXPECT_EQ(total.QuadPart, static_cast<ULONGLONG>(expected.f_blocks) * expected.f_frsize);
}

TEST(DiskSpaceOfRealDirectories, AVanishedMountPointFails) {
    // Works on a copy, since the test deletes a mount point. The tree is declared before the
    // sysroot and so outlives it.
    TempTree tree;
    tree.CopyFixture("desktop");
    ScopedSysroot root(tree.Root());
    ULARGE_INTEGER available;
    // Succeeds first, so the failure after the removal is due to the vanished folder and not to a
    // drive that never existed.
    ASSERT_TRUE(GetDiskFreeSpaceExA("D:\\", &available, nullptr, nullptr));
    std::filesystem::remove_all(tree.Path("data"));
    EXPECT_FALSE(GetDiskFreeSpaceExA("D:\\", &available, nullptr, nullptr));
    // The drive type must notice the loss as well, although the drive was found a moment earlier.
    EXPECT_EQ(GetDriveTypeA("D:\\"), DRIVE_NO_ROOT_DIR);
}

}  // namespace
