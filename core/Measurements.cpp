#include "core/Measurements.h"

#include <limits>
#include <optional>

#include "core/MonitorSlots.h"
#include "platform/win/Kernel.h"

namespace {

// Amounts beyond the signed range would read as failures; no machine comes near them.
std::int64_t AsReading(std::uint64_t amount) {
    constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(amount > largest ? largest : amount);
}

struct TDriveReading {
    std::int64_t Free = -1;
    std::int64_t Total = -1;
};

TDriveReading ReadDrive(int code) {
    ULARGE_INTEGER freeToCaller;
    ULARGE_INTEGER total;
    if (!GetDiskFreeSpaceExA(DriveRootPath(code).c_str(), &freeToCaller, &total, nullptr)) return {};
    return TDriveReading{AsReading(freeToCaller.QuadPart), AsReading(total.QuadPart)};
}

// Keeps an error mode for the life of a scope and puts the previous one back on every way out.
class TErrorModeScope {
public:
    explicit TErrorModeScope(UINT mode) : previous_(SetErrorMode(mode)) {}
    ~TErrorModeScope() { SetErrorMode(previous_); }
    TErrorModeScope(const TErrorModeScope&) = delete;
    TErrorModeScope& operator=(const TErrorModeScope&) = delete;

private:
    UINT previous_;
};

// The open reading scopes, and the reading taken in the outermost one.
struct TSharedReading {
    int Scopes = 0;
    std::optional<TMemoryStatus> Status;
};
TSharedReading& SharedReading() {
    static TSharedReading shared;
    return shared;
}

TMemoryStatus FreshMemoryStatus() {
    MEMORYSTATUSEX status;
    GlobalMemoryStatusEx(&status);
    return TMemoryStatus{status.dwMemoryLoad, status.ullTotalPhys, status.ullAvailPhys,
                         status.ullTotalPageFile, status.ullAvailPageFile};
}

}  // namespace

TMemoryStatus ReadMemoryStatus() {
    TSharedReading& shared = SharedReading();
    if (shared.Scopes == 0) return FreshMemoryStatus();
    if (!shared.Status) shared.Status = FreshMemoryStatus();
    return *shared.Status;
}

TMemoryReadingScope::TMemoryReadingScope() { ++SharedReading().Scopes; }

TMemoryReadingScope::~TMemoryReadingScope() {
    TSharedReading& shared = SharedReading();
    if (--shared.Scopes == 0) shared.Status.reset();
}

std::string DriveRootPath(int code) { return std::string{DriveLetter(code), ':', '\\'}; }

std::int64_t ReadFreeAmount(int code) {
    switch (code) {
    case srcMemoryLoad: return 100u - ReadMemoryStatus().MemoryLoad;
    case srcPhysical: return AsReading(ReadMemoryStatus().AvailPhys);
    case srcSwap: return AsReading(ReadMemoryStatus().AvailPageFile);
    default: return ReadDrive(code).Free;
    }
}

std::int64_t ReadCapacity(int code) {
    switch (code) {
    case srcMemoryLoad: return 100;
    case srcPhysical: return AsReading(ReadMemoryStatus().TotalPhys);
    case srcSwap: return AsReading(ReadMemoryStatus().TotalPageFile);
    default: return ReadDrive(code).Total;
    }
}

std::string VolumeLabelText(char letter) {
    // A drive without a readable medium must not bring up a system error box.
    const TErrorModeScope errorMode(SEM_FAILCRITICALERRORS);
    const std::string root{letter, ':', '\\'};
    char volumeName[261] = {};
    DWORD maximumComponentLength = 0;
    DWORD fileSystemFlags = 0;
    if (!GetVolumeInformationA(root.c_str(), volumeName, sizeof volumeName, nullptr, &maximumComponentLength,
                               &fileSystemFlags, nullptr, 0)) {
        volumeName[0] = '\0';
    }
    // Concatenated, never used as a format: a label may hold a '%'.
    std::string text = "[";
    text += volumeName;
    text += ']';
    return text;
}
