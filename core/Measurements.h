// The readings of a source: free amount and capacity per source code, and a drive's label.
#pragma once

#include <cstdint>
#include <string>

// The memory record's five values the monitor uses; amounts in bytes, load in percent.
struct TMemoryStatus {
    std::uint32_t MemoryLoad = 0;
    std::uint64_t TotalPhys = 0;
    std::uint64_t AvailPhys = 0;
    std::uint64_t TotalPageFile = 0;
    std::uint64_t AvailPageFile = 0;
};

// One fresh memory status call, or within a TMemoryReadingScope the one reading of that scope.
TMemoryStatus ReadMemoryStatus();

// While one lives, the memory figures are read once, at the first call, and every gauge refreshed
// meanwhile shows that same moment. A refresh of every gauge then costs one reading of the memory
// record instead of one per memory gauge and figure. Scopes may nest; the outermost one counts.
class TMemoryReadingScope {
public:
    TMemoryReadingScope();
    ~TMemoryReadingScope();
    TMemoryReadingScope(const TMemoryReadingScope&) = delete;
    TMemoryReadingScope& operator=(const TMemoryReadingScope&) = delete;
};

// "C:\" for code 3, and so on: the root path of a drive source.
std::string DriveRootPath(int code);

// Free amount of a source: the free share of memory in percent for the memory load, bytes for
// the others; -1 when a drive cannot be read. Every call is a fresh reading, except for memory
// within a TMemoryReadingScope.
std::int64_t ReadFreeAmount(int code);
// Capacity of a source: 100 for the memory load (no call), bytes for the others; -1 when a drive
// cannot be read.
std::int64_t ReadCapacity(int code);

// "[label]" of the drive with this letter; "[]" for a volume without a label or a drive that
// cannot be read. The label's bytes are passed on as they are.
std::string VolumeLabelText(char letter);
