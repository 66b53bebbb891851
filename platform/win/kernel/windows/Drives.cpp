// Drives and volumes as Windows reports them: its own letters and drive types.
#include "platform/win/Kernel.h"
#include "platform/win/kernel/windows/ServiceCalls.h"

// Services() is asked on every call and no pointer is kept, so a table put in later applies from
// the next call on.
UINT GetDriveTypeA(const char* lpRootPathName) {
    return quorvel::kernel::Services().DriveType(lpRootPathName);
}

BOOL GetDiskFreeSpaceExA(const char* lpDirectoryName, ULARGE_INTEGER* lpFreeBytesAvailableToCaller,
                         ULARGE_INTEGER* lpTotalNumberOfBytes, ULARGE_INTEGER* lpTotalNumberOfFreeBytes) {
    // A null out pointer must be passed on as null: it says that this figure is not wanted, and
    // there is no QuadPart to take the address of.
    const bool read = quorvel::kernel::Services().DiskFreeSpace(
        lpDirectoryName, lpFreeBytesAvailableToCaller ? &lpFreeBytesAvailableToCaller->QuadPart : nullptr,
        lpTotalNumberOfBytes ? &lpTotalNumberOfBytes->QuadPart : nullptr,
        lpTotalNumberOfFreeBytes ? &lpTotalNumberOfFreeBytes->QuadPart : nullptr);
    // With the native calls in place a failure returns before any out value is written, so a
    // caller has to test the result first.
    return read ? TRUE : FALSE;
}

BOOL GetVolumeInformationA(const char* lpRootPathName, char* lpVolumeNameBuffer, DWORD nVolumeNameSize,
                           DWORD* lpVolumeSerialNumber, DWORD* lpMaximumComponentLength,
                           DWORD* lpFileSystemFlags, char* lpFileSystemNameBuffer,
                           DWORD nFileSystemNameSize) {
    // The DWORD pointers go through without a cast because DWORD in Kernel.h is the same type as
    // std::uint32_t.
    const bool read = quorvel::kernel::Services().VolumeInformation(
        lpRootPathName, lpVolumeNameBuffer, nVolumeNameSize, lpVolumeSerialNumber, lpMaximumComponentLength,
        lpFileSystemFlags, lpFileSystemNameBuffer, nFileSystemNameSize);
    return read ? TRUE : FALSE;
}
