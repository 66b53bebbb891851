// The only place the kernel services see <windows.h>; see NativeKernel.h.
#include "platform/win/native/NativeKernel.h"

#include <windows.h>

#include <algorithm>
#include <vector>

#include "platform/backend/win32/win32_strings.h"

namespace quorvel::native {
namespace {

using quorvel::backend::win32::utf16;
using quorvel::backend::win32::utf8;

HANDLE ToHandle(std::uintptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::uintptr_t FromHandle(HANDLE handle) { return reinterpret_cast<std::uintptr_t>(handle); }

// Null stays null: Windows reads it as "none" (the current drive, an unnamed mutex).
struct Wide {
    // The flag keeps null apart from an empty string: both give an empty value, but get() answers
    // null only for the first.
    explicit Wide(const char* text) : present(text != nullptr), value(text ? utf16(text) : std::wstring()) {}
    // The pointer belongs to this object. In a call such as f(Wide(root).get()) the temporary
    // lives until the call has returned; a pointer kept longer would dangle.
    const wchar_t* get() const { return present ? value.c_str() : nullptr; }
    bool present;
    std::wstring value;
};

// UTF-8 into a caller's buffer of `size` bytes, NUL-terminated and never cut inside a character.
void CopyUtf8(const std::wstring& text, char* buffer, std::uint32_t size) {
    // A size of 0 has no room even for the NUL, and size - 1 would wrap around to 4294967295.
    if (buffer == nullptr || size == 0) return;
    const std::string bytes = utf8(text);
    std::size_t length = std::min<std::size_t>(bytes.size(), size - 1);
    // A continuation byte (10xxxxxx) at the cut means a character would be split, so the cut moves
    // back to its lead byte. "Größe" is 7 bytes; with size 4 the cut starts at 3, on the second
    // byte of "ö", and moves to 2, leaving "Gr".
    while (length > 0 && length < bytes.size() && (static_cast<unsigned char>(bytes[length]) & 0xC0) == 0x80)
        --length;
    std::copy_n(bytes.data(), length, buffer);
    buffer[length] = '\0';
}

// Drive queries of removable drives without a medium would otherwise ask the user, in a message
// box of the system's, to insert a disk; the program only wants the answer "not ready".
class NoCriticalErrorBoxes {
public:
    // SetErrorMode replaces the whole mode and returns the old one. The first call learns the old
    // flags, the second adds them back: an old mode of 2 ends up as 3.
    NoCriticalErrorBoxes() : previous_(::SetErrorMode(SEM_FAILCRITICALERRORS)) {
        ::SetErrorMode(previous_ | SEM_FAILCRITICALERRORS);
    }
    // The mode belongs to the whole process, so it is put back as soon as the query's scope ends,
    // on failure as well.
    ~NoCriticalErrorBoxes() { ::SetErrorMode(previous_); }
    NoCriticalErrorBoxes(const NoCriticalErrorBoxes&) = delete;
    NoCriticalErrorBoxes& operator=(const NoCriticalErrorBoxes&) = delete;

private:
    UINT previous_;
};

}  // namespace

std::uint32_t LastError() { return ::GetLastError(); }
void SetLastError(std::uint32_t error) { ::SetLastError(error); }

bool GlobalMemoryStatus(MemoryStatus& status) {
    MEMORYSTATUSEX record{};
    // Windows refuses the record unless its size is filled in first.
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

std::uint32_t DriveType(const char* root) { return ::GetDriveTypeW(Wide(root).get()); }

bool DiskFreeSpace(const char* directory, std::uint64_t* availableToCaller, std::uint64_t* total,
                   std::uint64_t* totalFree) {
    ULARGE_INTEGER available{}, size{}, free{};
    const NoCriticalErrorBoxes quiet;
    // Windows writes to locals, and the caller's values are set only after success.
    if (!::GetDiskFreeSpaceExW(Wide(directory).get(), availableToCaller ? &available : nullptr,
                               total ? &size : nullptr, totalFree ? &free : nullptr))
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
    // Labels are UTF-16 on every file system Windows reads; MAX_PATH + 1 is the documented room.
    wchar_t label[MAX_PATH + 1] = L"";
    wchar_t system[MAX_PATH + 1] = L"";
    const NoCriticalErrorBoxes quiet;
    // The sizes here count UTF-16 units, not bytes. One unit can take up to three bytes in UTF-8,
    // so a label that fits here may still be shortened by CopyUtf8 in a caller's 261-byte buffer.
    if (!::GetVolumeInformationW(Wide(root).get(), label, MAX_PATH + 1, serial ? &serialNumber : nullptr,
                                 maximumComponentLength ? &componentLength : nullptr,
                                 fileSystemFlags ? &flags : nullptr, system, MAX_PATH + 1))
        return false;
    CopyUtf8(label, volumeName, volumeNameSize);
    CopyUtf8(system, fileSystemName, fileSystemNameSize);
    if (serial) *serial = serialNumber;
    if (maximumComponentLength) *maximumComponentLength = componentLength;
    if (fileSystemFlags) *fileSystemFlags = flags;
    return true;
}

std::uint32_t SetErrorMode(std::uint32_t mode) { return ::SetErrorMode(mode); }

std::uintptr_t CurrentProcess() { return FromHandle(::GetCurrentProcess()); }
// This is a pseudo-handle that means whichever thread uses it, so handing it to another thread
// would name that one. It needs no closing.
std::uintptr_t CurrentThread() { return FromHandle(::GetCurrentThread()); }

bool SetPriorityClass(std::uintptr_t process, std::uint32_t priorityClass) {
    return ::SetPriorityClass(ToHandle(process), priorityClass) != 0;
}

bool SetThreadPriority(std::uintptr_t thread, int priority) {
    return ::SetThreadPriority(ToHandle(thread), priority) != 0;
}

std::uintptr_t CreateNamedMutex(bool initialOwner, const char* name) {
    // If the name already exists, Windows returns a handle to that mutex, ignores the wish for
    // ownership and sets ERROR_ALREADY_EXISTS; only the last error tells the two cases apart. A
    // failure gives 0.
    return FromHandle(::CreateMutexW(nullptr, initialOwner ? TRUE : FALSE, Wide(name).get()));
}

std::uintptr_t OpenNamedMutex(std::uint32_t access, bool inheritHandle, const char* name) {
    return FromHandle(::OpenMutexW(access, inheritHandle ? TRUE : FALSE, Wide(name).get()));
}

bool CloseHandle(std::uintptr_t handle) { return ::CloseHandle(ToHandle(handle)) != 0; }

// The answer in UTF-8, with the length counted as GetLocaleInfoA counts it: bytes with the NUL.
int LocaleInfo(std::uint32_t locale, std::uint32_t type, char* data, int size) {
    // A size of 0 asks for the length alone, in UTF-16 units with the NUL.
    const int wideLength = ::GetLocaleInfoW(locale, type, nullptr, 0);
    if (wideLength <= 0) return 0;
    std::wstring text(static_cast<std::size_t>(wideLength), L'\0');
    if (::GetLocaleInfoW(locale, type, text.data(), wideLength) <= 0) return 0;
    // The NUL Windows wrote is dropped here, so that it is not counted twice when one is added
    // below.
    text.resize(text.find(L'\0') == std::wstring::npos ? text.size() : text.find(L'\0'));
    const std::string bytes = utf8(text);
    // The count can differ from the wide one: "€" is 2 units with its NUL but 4 bytes in UTF-8.
    const int needed = static_cast<int>(bytes.size()) + 1;
    if (size == 0) return needed;
    if (data == nullptr || size < needed) {
        ::SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // c_str() ends in a NUL, which is the last of the bytes copied.
    std::copy_n(bytes.c_str(), needed, data);
    return needed;
}

std::string ProgramPath() {
    // The path may be longer than MAX_PATH; a full buffer means it was cut, so try a larger one.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        // A path that was cut returns the full buffer size, so only a smaller length proves it
        // whole.
        if (length < buffer.size()) return utf8(std::wstring_view(buffer.data(), length));
        // Doubling from 260 reaches 33280, beyond the longest path Windows allows, so a buffer
        // that is still full there ends the search.
        if (buffer.size() >= 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    // Others may read, rename or delete the file meanwhile, but not write to it; the open fails if
    // someone already has it open for writing.
    HANDLE file = ::CreateFileW(utf16(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    LARGE_INTEGER size{};
    // Files of 2 GiB or more are refused before any memory is taken for them.
    bool read = ::GetFileSizeEx(file, &size) != 0 && size.QuadPart >= 0 && size.QuadPart < (1LL << 31);
    if (read) {
        bytes.assign(static_cast<std::size_t>(size.QuadPart), 0);
        std::size_t done = 0;
        while (read && done < bytes.size()) {
            DWORD got = 0;
            // At most 16 MiB are asked for at a time: a 40 MiB file takes reads of 16, 16 and 8 if
            // each is filled.
            const auto want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
            // Success with no bytes means the file ended before its stated size; without the test
            // for got the loop would never finish. An empty file skips the loop and counts as
            // read.
            read = ::ReadFile(file, bytes.data() + done, want, &got, nullptr) != 0 && got > 0;
            done += got;
        }
    }
    ::CloseHandle(file);
    // After a failed read the vector keeps its full size with zeros in the unread part, so its
    // contents count only when this is true.
    return read;
}

std::uintptr_t ImageBase() { return reinterpret_cast<std::uintptr_t>(::GetModuleHandleW(nullptr)); }

}  // namespace quorvel::native
