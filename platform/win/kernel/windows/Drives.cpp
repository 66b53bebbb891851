// Drives and volumes as Windows reports them: its own letters and drive types.
#include "platform/win/Kernel.h"
#include "platform/win/native/NativeKernel.h"

UINT GetDriveTypeA(const char* lpRootPathName) { return quorvel::native::DriveType(lpRootPathName); }

BOOL GetDiskFreeSpaceExA(const char* lpDirectoryName, ULARGE_INTEGER* lpFreeBytesAvailableToCaller,
                         ULARGE_INTEGER* lpTotalNumberOfBytes, ULARGE_INTEGER* lpTotalNumberOfFreeBytes) {
    const bool read = quorvel::native::DiskFreeSpace(
        lpDirectoryName, lpFreeBytesAvailableToCaller ? &lpFreeBytesAvailableToCaller->QuadPart : nullptr,
        lpTotalNumberOfBytes ? &lpTotalNumberOfBytes->QuadPart : nullptr,
        lpTotalNumberOfFreeBytes ? &lpTotalNumberOfFreeBytes->QuadPart : nullptr);
    return read ? TRUE : FALSE;
}

BOOL GetVolumeInformationA(const char* lpRootPathName, char* lpVolumeNameBuffer, DWORD nVolumeNameSize,
                           DWORD* lpVolumeSerialNumber, DWORD* lpMaximumComponentLength,
                           DWORD* lpFileSystemFlags, char* lpFileSystemNameBuffer, DWORD nFileSystemNameSize) {
    const bool read = quorvel::native::VolumeInformation(
        lpRootPathName, lpVolumeNameBuffer, nVolumeNameSize, lpVolumeSerialNumber, lpMaximumComponentLength,
        lpFileSystemFlags, lpFileSystemNameBuffer, nFileSystemNameSize);
    return read ? TRUE : FALSE;
}
