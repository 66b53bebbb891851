// GetDriveTypeA, GetDiskFreeSpaceExA and GetVolumeInformationA over the drive-letter map.

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include "platform/win/Kernel.h"
#include "platform/win/kernel/DriveLetters.h"
#include "platform/win/kernel/DriveProbe.h"
#include "platform/win/kernel/Quota.h"
#include "platform/win/kernel/VolumeLabels.h"

using namespace quorvel::kernel;

namespace {

ULONGLONG SaturatingProduct(ULONGLONG a, ULONGLONG b) {
    ULONGLONG product = 0;
    return __builtin_mul_overflow(a, b, &product) ? std::numeric_limits<ULONGLONG>::max() : product;
}

void SetErrorFromErrno(int error) {
    SetLastError(error == ENOENT || error == ENOTDIR ? ERROR_PATH_NOT_FOUND
                 : error == EACCES || error == EPERM ? ERROR_ACCESS_DENIED
                                                     : ERROR_NOT_READY);
}

// Copies text and its NUL into a caller's buffer; false when it does not fit.
bool CopyOut(const std::string& text, char* buffer, DWORD size) {
    if (buffer == nullptr || size == 0) return true;
    if (text.size() >= size) return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

}  // namespace

UINT GetDriveTypeA(const char* lpRootPathName) {
    const DriveEntry* drive = FindDrive(lpRootPathName);
    if (drive == nullptr) return DRIVE_NO_ROOT_DIR;
    // A network mount point is not touched: looking at it can block on a dead server. Nor is a
    // drive that another mount covers: the drive is there, its readings fail. A mount point that
    // does not answer in time is there too.
    if (drive->Type != DRIVE_REMOTE && drive->Shown) {
        ProbeAnswer answer;
        if (ProbeDirectory({drive->Letter, drive->Path, drive->FsType}, answer) == ProbeOutcome::Answered &&
            (answer.Result != 0 || !answer.IsDirectory))
            return DRIVE_NO_ROOT_DIR;
    }
    return drive->Type;
}

BOOL GetDiskFreeSpaceExA(const char* lpDirectoryName, ULARGE_INTEGER* lpFreeBytesAvailableToCaller,
                         ULARGE_INTEGER* lpTotalNumberOfBytes, ULARGE_INTEGER* lpTotalNumberOfFreeBytes) {
    const DriveEntry* drive = FindDrive(lpDirectoryName);
    if (drive == nullptr) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    // Network drives are never asked: statvfs on a dead server would stall the refresh. Nor is a
    // drive whose mount point shows another mount now.
    if (drive->Type == DRIVE_REMOTE || !drive->Shown) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    ProbeAnswer answer;
    if (ProbeFileSystem({drive->Letter, drive->Path, drive->FsType}, answer) == ProbeOutcome::Late) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    if (answer.Result != 0) {
        SetErrorFromErrno(answer.Error);
        return FALSE;
    }
    const struct statvfs& info = answer.Info;
    // Once unmounted, the directory shows the file system beneath it: that is not this drive.
    if (drive->HasFsId && info.f_fsid != drive->FsId) {
        SetLastError(ERROR_NOT_READY);
        return FALSE;
    }
    if (drive->Type == DRIVE_FIXED && !drive->HasFsId && info.f_fsid != 0) {
        drive->HasFsId = true;
        drive->FsId = info.f_fsid;
    }
    const ULONGLONG blockSize = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    const ULONGLONG available = std::min(SaturatingProduct(info.f_bavail, blockSize), RemainingQuota(*drive));
    if (lpFreeBytesAvailableToCaller != nullptr) lpFreeBytesAvailableToCaller->QuadPart = available;
    if (lpTotalNumberOfBytes != nullptr)
        lpTotalNumberOfBytes->QuadPart = SaturatingProduct(info.f_blocks, blockSize);
    if (lpTotalNumberOfFreeBytes != nullptr) {
        lpTotalNumberOfFreeBytes->QuadPart = SaturatingProduct(info.f_bfree, blockSize);
    }
    return TRUE;
}

BOOL GetVolumeInformationA(const char* lpRootPathName, char* lpVolumeNameBuffer, DWORD nVolumeNameSize,
                           DWORD* lpVolumeSerialNumber, DWORD* lpMaximumComponentLength,
                           DWORD* lpFileSystemFlags, char* lpFileSystemNameBuffer,
                           DWORD nFileSystemNameSize) {
    const DriveEntry* drive = FindDrive(lpRootPathName);
    if (drive == nullptr) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    if (!CopyOut(VolumeLabelOfDevice(drive->DeviceName), lpVolumeNameBuffer, nVolumeNameSize) ||
        !CopyOut(drive->FsType, lpFileSystemNameBuffer, nFileSystemNameSize)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    if (lpVolumeSerialNumber != nullptr) *lpVolumeSerialNumber = 0;
    if (lpMaximumComponentLength != nullptr) *lpMaximumComponentLength = 255;
    if (lpFileSystemFlags != nullptr) *lpFileSystemFlags = 0;
    return TRUE;
}
