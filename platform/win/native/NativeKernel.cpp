// The only place the kernel services see <windows.h>; see NativeKernel.h.
#include "platform/win/native/NativeKernel.h"

#include <windows.h>

#include <vector>

namespace quorvel::native {
namespace {

HANDLE ToHandle(std::uintptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::uintptr_t FromHandle(HANDLE handle) { return reinterpret_cast<std::uintptr_t>(handle); }

}  // namespace

std::uint32_t LastError() { return ::GetLastError(); }
void SetLastError(std::uint32_t error) { ::SetLastError(error); }

bool GlobalMemoryStatus(MemoryStatus& status) {
    MEMORYSTATUSEX record{};
    record.dwLength = sizeof(record);
    if (!::GlobalMemoryStatusEx(&record)) return false;
    status.memoryLoad = record.dwMemoryLoad;
    status.totalPhys = record.ullTotalPhys;
    status.availPhys = record.ullAvailPhys;
    status.totalPageFile = record.ullTotalPageFile;
    status.availPageFile = record.ullAvailPageFile;
    status.totalVirtual = record.ullTotalVirtual;
    status.availVirtual = record.ullAvailVirtual;
    status.availExtendedVirtual = record.ullAvailExtendedVirtual;
    return true;
}

std::uint32_t DriveType(const char* root) { return ::GetDriveTypeA(root); }

bool DiskFreeSpace(const char* directory, std::uint64_t* availableToCaller, std::uint64_t* total,
                   std::uint64_t* totalFree) {
    ULARGE_INTEGER available{}, size{}, free{};
    if (!::GetDiskFreeSpaceExA(directory, availableToCaller ? &available : nullptr, total ? &size : nullptr,
                               totalFree ? &free : nullptr))
        return false;
    if (availableToCaller) *availableToCaller = available.QuadPart;
    if (total) *total = size.QuadPart;
    if (totalFree) *totalFree = free.QuadPart;
    return true;
}

bool VolumeInformation(const char* root, char* volumeName, std::uint32_t volumeNameSize,
                       std::uint32_t* serial, std::uint32_t* maximumComponentLength,
                       std::uint32_t* fileSystemFlags, char* fileSystemName,
                       std::uint32_t fileSystemNameSize) {
    // DWORD is unsigned long here, a different type from std::uint32_t of the same size.
    DWORD serialNumber = 0, componentLength = 0, flags = 0;
    if (!::GetVolumeInformationA(root, volumeName, volumeNameSize, serial ? &serialNumber : nullptr,
                                 maximumComponentLength ? &componentLength : nullptr,
                                 fileSystemFlags ? &flags : nullptr, fileSystemName, fileSystemNameSize))
        return false;
    if (serial) *serial = serialNumber;
    if (maximumComponentLength) *maximumComponentLength = componentLength;
    if (fileSystemFlags) *fileSystemFlags = flags;
    return true;
}

std::uint32_t SetErrorMode(std::uint32_t mode) { return ::SetErrorMode(mode); }

std::uintptr_t CurrentProcess() { return FromHandle(::GetCurrentProcess()); }
std::uintptr_t CurrentThread() { return FromHandle(::GetCurrentThread()); }

bool SetPriorityClass(std::uintptr_t process, std::uint32_t priorityClass) {
    return ::SetPriorityClass(ToHandle(process), priorityClass) != 0;
}

bool SetThreadPriority(std::uintptr_t thread, int priority) {
    return ::SetThreadPriority(ToHandle(thread), priority) != 0;
}

std::uintptr_t CreateNamedMutex(bool initialOwner, const char* name) {
    return FromHandle(::CreateMutexA(nullptr, initialOwner ? TRUE : FALSE, name));
}

std::uintptr_t OpenNamedMutex(std::uint32_t access, bool inheritHandle, const char* name) {
    return FromHandle(::OpenMutexA(access, inheritHandle ? TRUE : FALSE, name));
}

bool CloseHandle(std::uintptr_t handle) { return ::CloseHandle(ToHandle(handle)) != 0; }

int LocaleInfo(std::uint32_t locale, std::uint32_t type, char* data, int size) {
    return ::GetLocaleInfoA(locale, type, data, size);
}

std::string ProgramPath() {
    // The path may be longer than MAX_PATH; a full buffer means it was cut, so try a larger one.
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) return std::string(buffer.data(), length);
        if (buffer.size() >= 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
}

std::uintptr_t ImageBase() { return reinterpret_cast<std::uintptr_t>(::GetModuleHandleA(nullptr)); }

}  // namespace quorvel::native
