// The kernel calls of the real Windows API, behind plain C++ types. <windows.h> declares the same
// names as our own headers (platform/win/Kernel.h and friends) in the global namespace, so no
// translation unit may see both: our Windows implementations include this header, and only the
// shim's own source includes <windows.h>. Handles travel as std::uintptr_t, results and error
// codes as the numbers Windows gives.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quorvel::native {

struct MemoryStatus {
    std::uint32_t memoryLoad = 0;
    std::uint64_t totalPhys = 0;
    std::uint64_t availPhys = 0;
    std::uint64_t totalPageFile = 0;
    std::uint64_t availPageFile = 0;
    std::uint64_t totalVirtual = 0;
    std::uint64_t availVirtual = 0;
    std::uint64_t availExtendedVirtual = 0;
};

std::uint32_t LastError();
void SetLastError(std::uint32_t error);

bool GlobalMemoryStatus(MemoryStatus& status);

std::uint32_t DriveType(const char* root);
// Null out pointers are passed on as null.
bool DiskFreeSpace(const char* directory, std::uint64_t* availableToCaller, std::uint64_t* total,
                   std::uint64_t* totalFree);
bool VolumeInformation(const char* root, char* volumeName, std::uint32_t volumeNameSize,
                       std::uint32_t* serial, std::uint32_t* maximumComponentLength,
                       std::uint32_t* fileSystemFlags, char* fileSystemName,
                       std::uint32_t fileSystemNameSize);

std::uint32_t SetErrorMode(std::uint32_t mode);

std::uintptr_t CurrentProcess();
std::uintptr_t CurrentThread();
bool SetPriorityClass(std::uintptr_t process, std::uint32_t priorityClass);
bool SetThreadPriority(std::uintptr_t thread, int priority);

std::uintptr_t CreateNamedMutex(bool initialOwner, const char* name);
std::uintptr_t OpenNamedMutex(std::uint32_t access, bool inheritHandle, const char* name);
bool CloseHandle(std::uintptr_t handle);

int LocaleInfo(std::uint32_t locale, std::uint32_t type, char* data, int size);

// Strings are UTF-8 here and UTF-16 for Windows; labels and paths come back in UTF-8.

// The full path of the running program's file; "" when Windows cannot give it.
std::string ProgramPath();
// The whole file at `path` (UTF-8), opened by its UTF-16 name; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes);
// The address the running program's image is loaded at.
std::uintptr_t ImageBase();

}  // namespace quorvel::native
