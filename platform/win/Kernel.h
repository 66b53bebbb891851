// Kernel services under their Windows names: memory status, drives and volumes, error mode,
// priorities, named mutexes, handles, the calling thread's last error and the user's locale.
// Implemented for Linux in platform/win/kernel/. Every path the drive and memory services read
// (/proc, /sys, /dev and the mount points) lies under the root prefix named by the environment
// variable QUORVEL_SYSROOT (unset or empty: the machine itself).
#pragma once

#include "platform/win/WinError.h"
#include "platform/win/WinTypes.h"

// --- Last error ------------------------------------------------------------------------------

DWORD GetLastError();
void SetLastError(DWORD dwErrCode);

// --- Memory ----------------------------------------------------------------------------------

// The 64-bit memory record: amounts in bytes, so machines with more than 4 GiB read correctly.
struct MEMORYSTATUSEX {
    DWORD dwLength = sizeof(MEMORYSTATUSEX);
    DWORD dwMemoryLoad = 0;  // percent of physical memory in use, 0 to 100
    ULONGLONG ullTotalPhys = 0;
    ULONGLONG ullAvailPhys = 0;
    ULONGLONG ullTotalPageFile = 0;
    ULONGLONG ullAvailPageFile = 0;
    ULONGLONG ullTotalVirtual = 0;
    ULONGLONG ullAvailVirtual = 0;
    ULONGLONG ullAvailExtendedVirtual = 0;
};

// Fills the record from /proc/meminfo; the page file is the swap. FALSE (ERROR_INVALID_PARAMETER)
// when dwLength is not the record's size; a missing or unreadable file reads as all zero.
BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* lpBuffer);

// --- Drives and volumes ----------------------------------------------------------------------

constexpr UINT DRIVE_UNKNOWN = 0;
constexpr UINT DRIVE_NO_ROOT_DIR = 1;
constexpr UINT DRIVE_REMOVABLE = 2;
constexpr UINT DRIVE_FIXED = 3;
constexpr UINT DRIVE_REMOTE = 4;
constexpr UINT DRIVE_CDROM = 5;
constexpr UINT DRIVE_RAMDISK = 6;

struct ULARGE_INTEGER {
    ULONGLONG QuadPart = 0;
};

// The type of the drive whose root path is "X:\" ("X:" and "X:/" are taken too, any case).
// Letters follow the machine's mounts: "/" is C: when it is a fixed disk, further fixed disks
// take the next letters in mount-point order, then removable, optical, RAM and network mounts.
// DRIVE_NO_ROOT_DIR for a letter without a mount or whose mount point has gone.
UINT GetDriveTypeA(const char* lpRootPathName);

// Free bytes available to the caller (lowered to the user's remaining disk quota), total bytes
// and total free bytes of the drive; any out pointer may be null. FALSE when the drive cannot be
// read now, including a network drive, which is never asked so that a dead server cannot stall.
BOOL GetDiskFreeSpaceExA(const char* lpDirectoryName, ULARGE_INTEGER* lpFreeBytesAvailableToCaller,
                         ULARGE_INTEGER* lpTotalNumberOfBytes, ULARGE_INTEGER* lpTotalNumberOfFreeBytes);

// The volume label (empty when the volume has none) and the file-system name of a drive; the
// serial number reads as 0. Buffers of size 0 or null pointers are skipped. FALSE when the letter
// has no drive or a text does not fit its buffer (ERROR_INSUFFICIENT_BUFFER).
BOOL GetVolumeInformationA(const char* lpRootPathName, char* lpVolumeNameBuffer, DWORD nVolumeNameSize,
                           DWORD* lpVolumeSerialNumber, DWORD* lpMaximumComponentLength,
                           DWORD* lpFileSystemFlags, char* lpFileSystemNameBuffer, DWORD nFileSystemNameSize);

// --- Error mode ------------------------------------------------------------------------------

constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
constexpr UINT SEM_NOALIGNMENTFAULTEXCEPT = 0x0004;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;

// Stores the process's error mode and returns the previous one. Linux shows no system error
// boxes, so there is nothing to suppress.
UINT SetErrorMode(UINT uMode);

// --- Processes, threads and priorities -------------------------------------------------------

constexpr DWORD IDLE_PRIORITY_CLASS = 0x0040;
constexpr DWORD BELOW_NORMAL_PRIORITY_CLASS = 0x4000;
constexpr DWORD NORMAL_PRIORITY_CLASS = 0x0020;
constexpr DWORD ABOVE_NORMAL_PRIORITY_CLASS = 0x8000;
constexpr DWORD HIGH_PRIORITY_CLASS = 0x0080;
constexpr DWORD REALTIME_PRIORITY_CLASS = 0x0100;

constexpr int THREAD_PRIORITY_IDLE = -15;
constexpr int THREAD_PRIORITY_LOWEST = -2;
constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int THREAD_PRIORITY_NORMAL = 0;
constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
constexpr int THREAD_PRIORITY_HIGHEST = 2;
constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

// Pseudo handles: valid only in the calling process and thread, never closed.
HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();

// Maps the class to a nice value. HIGH and REALTIME ask for the best the system grants: lower
// nice values are tried one by one and the lowest accepted stays. A real-time scheduling class
// is never used. TRUE even when the system refused; FALSE only for a bad handle or class.
BOOL SetPriorityClass(HANDLE hProcess, DWORD dwPriorityClass);
// Moves the calling thread's nice value by the priority relative to its process class, as far
// as the system grants.
BOOL SetThreadPriority(HANDLE hThread, int nPriority);

// --- Named mutexes ---------------------------------------------------------------------------

constexpr DWORD SYNCHRONIZE = 0x00100000;
constexpr DWORD MUTEX_ALL_ACCESS = 0x001F0001;

// A named mutex is a lock file in the user's runtime directory ($XDG_RUNTIME_DIR, else a private
// directory "quorvel-<uid>" under $TMPDIR or /tmp), named after the mutex and the X display
// ($DISPLAY; ":0", ":0.0" and "unix:0" are one display), locked for as long as the creating
// handle stays open; the end of the process releases it. Create makes and takes it in one step:
// of simultaneous creators exactly one gets ERROR_SUCCESS; the others, and any create while a
// live process (this one included) holds it, get a handle and ERROR_ALREADY_EXISTS. 0 when no
// lock file can be made, or something other than a regular file is in its place. The attributes
// and the initial ownership are ignored.
HANDLE CreateMutexA(void* lpMutexAttributes, BOOL bInitialOwner, const char* lpName);
// A handle when a live process holds the mutex, else 0 with ERROR_FILE_NOT_FOUND.
HANDLE OpenMutexA(DWORD dwDesiredAccess, BOOL bInheritHandle, const char* lpName);
// Closes a mutex handle (the lock goes with the creating handle). Pseudo handles are ignored.
BOOL CloseHandle(HANDLE hObject);

// --- Locale ----------------------------------------------------------------------------------

using LCID = DWORD;
using LCTYPE = DWORD;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCTYPE LOCALE_SDECIMAL = 0x000E;
constexpr LCTYPE LOCALE_STHOUSAND = 0x000F;

// The user's decimal or thousands separator (from LC_ALL, LC_NUMERIC or LANG, read once; "." and
// "" where the locale is missing). Returns the characters written including the NUL, or with
// cchData 0 the size needed; 0 on failure (ERROR_INSUFFICIENT_BUFFER, ERROR_INVALID_PARAMETER).
int GetLocaleInfoA(LCID Locale, LCTYPE LCType, char* lpLCData, int cchData);
