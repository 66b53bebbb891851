// Any meminfo text gives a sound memory record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/win/kernel/MemInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The input has no terminating zero, so its length travels with it.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const MEMORYSTATUSEX status =
        quorvel::kernel::MemoryStatusFromMemInfo(quorvel::kernel::ParseMemInfo(text));
    // Equal amounts pass, so 0 free of 0 swap is sound; one byte above the total aborts.
    if (status.dwMemoryLoad > 100 || status.ullAvailPhys > status.ullTotalPhys ||
        status.ullAvailPageFile > status.ullTotalPageFile) {
        std::abort();
    }
    return 0;
}
