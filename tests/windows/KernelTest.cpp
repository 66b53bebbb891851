// The kernel services on the real Windows API (run under Wine): what the program relies on from
// each call, including the failures it tells apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <thread>

#include "platform/win/DriveDescription.h"
#include "platform/win/DriveList.h"
#include "platform/win/Kernel.h"
#include "tests/windows/ProcessProbe.h"

namespace {

TEST(WindowsMemory, TheRecordIsFilledAndConsistent) {
    MEMORYSTATUSEX status;
    ASSERT_TRUE(GlobalMemoryStatusEx(&status));
    EXPECT_GT(status.ullTotalPhys, 0u);
    EXPECT_LE(status.ullAvailPhys, status.ullTotalPhys);
    EXPECT_LE(status.ullAvailPageFile, status.ullTotalPageFile);
    EXPECT_LE(status.dwMemoryLoad, 100u);
}

TEST(WindowsMemory, ARecordOfAnotherSizeIsRefused) {
    MEMORYSTATUSEX status;
    status.dwLength = sizeof(status) - 8;
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(GlobalMemoryStatusEx(&status));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_EQ(status.ullTotalPhys, 0u);
}

// Wine's C: is the prefix's drive_c folder, a fixed disk as on any Windows machine.
TEST(WindowsDrives, DriveCIsFixedAndHasRoomFigures) {
    EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_FIXED);
    ULARGE_INTEGER available, total, free;
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &available, &total, &free));
    EXPECT_GT(total.QuadPart, 0u);
    EXPECT_LE(free.QuadPart, total.QuadPart);
    EXPECT_LE(available.QuadPart, free.QuadPart);
    // Any out pointer may be left out.
    ULARGE_INTEGER onlyTotal;
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", nullptr, &onlyTotal, nullptr));
    EXPECT_EQ(onlyTotal.QuadPart, total.QuadPart);
}

TEST(WindowsDrives, ARootThatIsNoDriveHasNoRootFolder) {
    EXPECT_EQ(GetDriveTypeA("1:\\"), DRIVE_NO_ROOT_DIR);
    ULARGE_INTEGER total;
    EXPECT_FALSE(GetDiskFreeSpaceExA("1:\\", nullptr, &total, nullptr));
}

TEST(WindowsDrives, VolumeInformationNamesTheFileSystem) {
    char label[261] = "?";
    char fileSystem[261] = "";
    DWORD serial = 0, componentLength = 0, flags = 0;
    ASSERT_TRUE(GetVolumeInformationA("C:\\", label, sizeof label, &serial, &componentLength, &flags,
                                      fileSystem, sizeof fileSystem));
    EXPECT_STRNE(fileSystem, "");
    EXPECT_GT(componentLength, 0u);
    EXPECT_FALSE(GetVolumeInformationA("1:\\", label, sizeof label, nullptr, nullptr, nullptr, nullptr, 0));
}

TEST(WindowsDrives, TheDriveListShowsDriveCAsFixedAtItsRoot) {
    std::ostringstream out;
    WriteDriveList(out);
    const std::string list = out.str();
    EXPECT_NE(list.find("C:\tfixed\tC:\\134\t"), std::string::npos) << list;
    // One line per drive, each with its five fields.
    std::istringstream lines(list);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 4) << line;
        EXPECT_EQ(line.back(), ']') << line;
    }
}

// What the tip over a drive's gauge names: the root and what the volume calls itself.
TEST(WindowsDrives, DriveCIsDescribedByItsRootAndItsVolume) {
    char label[261] = "";
    char fileSystem[261] = "";
    ASSERT_TRUE(GetVolumeInformationA("C:\\", label, sizeof label, nullptr, nullptr, nullptr, fileSystem,
                                      sizeof fileSystem));
    const DriveDescription drive = DescribeDrive('C');
    EXPECT_EQ(drive.root, "C:\\");
    EXPECT_EQ(drive.label, label);
    EXPECT_EQ(drive.fileSystem, fileSystem);
    EXPECT_EQ(drive.device, "");
    EXPECT_EQ(DescribeDrive('1').label, "");
}

// Windows keeps the last error per thread: a new thread starts without one, whatever the
// starting thread had.
TEST(WindowsLastError, EachThreadHasItsOwn) {
    SetLastError(ERROR_ACCESS_DENIED);
    DWORD atStart = 1, afterSet = 1;
    std::thread other([&] {
        atStart = GetLastError();
        SetLastError(ERROR_MORE_DATA);
        afterSet = GetLastError();
    });
    other.join();
    EXPECT_EQ(atStart, static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(afterSet, static_cast<DWORD>(ERROR_MORE_DATA));
}

TEST(WindowsErrorMode, SettingReturnsThePreviousMode) {
    const UINT original = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    EXPECT_EQ(SetErrorMode(SEM_FAILCRITICALERRORS), SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    EXPECT_EQ(SetErrorMode(original), SEM_FAILCRITICALERRORS);
}

// The one-instance rule of the program: the second create of a name finds the first.
TEST(WindowsMutex, TheSecondCreateOfANameFindsTheFirst) {
    const char* name = "QuorvelWindowsTestMutex";
    const HANDLE first = CreateMutexA(nullptr, FALSE, name);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    const HANDLE second = CreateMutexA(nullptr, FALSE, name);
    ASSERT_NE(second, 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    const HANDLE opened = OpenMutexA(SYNCHRONIZE, FALSE, name);
    EXPECT_NE(opened, 0u);
    EXPECT_TRUE(CloseHandle(opened));
    EXPECT_TRUE(CloseHandle(second));
    EXPECT_TRUE(CloseHandle(first));
    // Gone with its last handle.
    EXPECT_EQ(OpenMutexA(SYNCHRONIZE, FALSE, name), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    const HANDLE again = CreateMutexA(nullptr, FALSE, name);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(CloseHandle(again));
}

TEST(WindowsPriority, ClassesAreTakenAndUnknownOnesRefused) {
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), BELOW_NORMAL_PRIORITY_CLASS));
    EXPECT_TRUE(SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS));
    EXPECT_FALSE(SetPriorityClass(GetCurrentProcess(), 0x12345));
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
    EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), 7));
}

// The real-time class would run the program above the system's input threads (an elevated start
// gets it for real): the high class is as far as it goes.
TEST(WindowsPriority, TheRealTimeClassIsGivenAsTheHighClass) {
    ASSERT_TRUE(SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS));
    EXPECT_EQ(quorvel::testing::PriorityClassOfThisProcess(),
              static_cast<unsigned long>(HIGH_PRIORITY_CLASS));
    ASSERT_TRUE(SetPriorityClass(GetCurrentProcess(), HIGH_PRIORITY_CLASS));
    EXPECT_EQ(quorvel::testing::PriorityClassOfThisProcess(),
              static_cast<unsigned long>(HIGH_PRIORITY_CLASS));
    ASSERT_TRUE(SetPriorityClass(GetCurrentProcess(), NORMAL_PRIORITY_CLASS));
    EXPECT_EQ(quorvel::testing::PriorityClassOfThisProcess(),
              static_cast<unsigned long>(NORMAL_PRIORITY_CLASS));
}

TEST(WindowsLocale, TheSeparatorIsOneCharacterAndSmallBuffersAreRefused) {
    const int needed = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, nullptr, 0);
    ASSERT_EQ(needed, 2);
    char separator[2] = "";
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 2), 2);
    EXPECT_TRUE(separator[0] == '.' || separator[0] == ',') << separator;
    char tooSmall[1];
    EXPECT_EQ(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, tooSmall, 1), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

}  // namespace
