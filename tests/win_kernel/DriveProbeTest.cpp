// A drive whose file system does not answer: the reading gives up after its deadline and reads as
// failed, the other drives go on, and no second call is made while the first is out. The stand-in
// runs in the helper process, as the real call does, and hangs on a FIFO until the test lets go.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "platform/win/Kernel.h"
#include "platform/win/kernel/DriveProbe.h"
#include "tests/win_kernel/SysrootFixture.h"

using quorvel::testing::ScopedSysroot;
using quorvel::testing::TempTree;

namespace {

// Set before the helpers start, so that they have them too. Only system calls in the stand-in:
// it runs in the helper.
char hangingPath[512];
char hangSwitch[512];  // while this file exists, the hanging path hangs
char releaseFifo[512];
char callLog[512];  // one line per call, the path's last letter

int HangingStatVfs(const char* path, struct statvfs* info) {
    const int log = ::open(callLog, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    const char line[2] = {path[std::strlen(path) - 1], '\n'};
    if (log >= 0) {
        (void)::write(log, line, sizeof line);
        ::close(log);
    }
    if (std::strcmp(path, hangingPath) == 0 && ::access(hangSwitch, F_OK) == 0) {
        const int fifo = ::open(releaseFifo, O_RDONLY | O_CLOEXEC);  // waits for the test
        char byte = 0;
        if (fifo >= 0) {
            (void)::read(fifo, &byte, 1);
            ::close(fifo);
        }
    }
    std::memset(info, 0, sizeof *info);
    info->f_frsize = 4096;
    info->f_blocks = 5000;
    info->f_bavail = 1000;
    info->f_fsid = 77;
    return 0;
}

int NoQuota(int, const char*, int, char*) { return -1; }
std::int64_t Clock() { return 0; }

void CopyInto(char (&buffer)[512], const std::string& text) {
    ASSERT_LT(text.size(), sizeof buffer);
    std::memcpy(buffer, text.c_str(), text.size() + 1);
}

class HungDrive : public ::testing::Test {
protected:
    HungDrive() {
        tree_.AddFixedPartition("sda", 8, 1, "/");
        tree_.AddFixedPartition("sdb", 8, 17, "/srv/data");
        tree_.Write("proc/self/mountinfo",
                    "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                    "2 1 8:17 / /srv/data rw - ext4 /dev/sdb1 rw\n");
        CopyInto(hangingPath, tree_.Path("srv/data"));
        CopyInto(hangSwitch, tree_.Path("hang"));
        CopyInto(releaseFifo, tree_.Path("release"));
        CopyInto(callLog, tree_.Path("calls"));
        ::mkfifo(releaseFifo, 0600);
        root_.emplace(tree_.Root());
        quorvel::kernel::SetSystemCallsForTests({&HangingStatVfs, &NoQuota, &Clock});
        quorvel::kernel::SetProbePlaceForTests(quorvel::kernel::ProbePlace::Helpers);
    }
    ~HungDrive() override { Release(); }

    // Lets a hanging call return (opening the FIFO waits for the helper to be in it).
    void Release() {
        if (!hanging_) return;
        hanging_ = false;
        const int fifo = ::open(releaseFifo, O_WRONLY | O_CLOEXEC);
        if (fifo >= 0) {
            (void)::write(fifo, "x", 1);
            ::close(fifo);
        }
    }

    void Hang() {
        tree_.Write("hang", "");
        hanging_ = true;
    }

    // Calls made so far for the drive whose mount point ends in `letter`.
    int CallsEndingIn(char letter) const {
        std::ifstream log(tree_.Path("calls"));
        int calls = 0;
        for (std::string line; std::getline(log, line);) calls += line == std::string(1, letter) ? 1 : 0;
        return calls;
    }

    static bool Read(const char* root) {
        return GetDiskFreeSpaceExA(root, nullptr, nullptr, nullptr) != FALSE;
    }

    TempTree tree_;
    std::optional<ScopedSysroot> root_;
    bool hanging_ = false;
};

TEST_F(HungDrive, ReadsAsFailedWhileTheOthersGoOn) {
    ASSERT_TRUE(Read("D:\\"));
    Hang();
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(Read("D:\\"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_READY));
    EXPECT_TRUE(Read("C:\\"));
    // The call is still out: nothing more is asked of the drive.
    EXPECT_FALSE(Read("D:\\"));
    EXPECT_FALSE(Read("D:\\"));
    EXPECT_TRUE(Read("C:\\"));
    EXPECT_EQ(CallsEndingIn('a'), 2);

    // Once the call has returned, the next reading asks afresh.
    std::filesystem::remove(tree_.Path("hang"));
    Release();
    bool read = false;
    for (int attempt = 0; attempt < 1000 && !read; ++attempt) {
        read = Read("D:\\");
        if (!read) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(read);
    EXPECT_EQ(CallsEndingIn('a'), 3);
}

// The letter map, and the mount point's folder, are looked at once without waiting on a hang.
TEST_F(HungDrive, StillCountsAsAFixedDrive) {
    Hang();
    EXPECT_EQ(GetDriveTypeA("D:\\"), static_cast<UINT>(DRIVE_FIXED));
    EXPECT_FALSE(Read("D:\\"));
    EXPECT_EQ(GetDriveTypeA("D:\\"), static_cast<UINT>(DRIVE_FIXED));
}

}  // namespace
