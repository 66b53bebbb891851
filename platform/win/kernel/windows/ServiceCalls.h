// The Windows calls behind memory and drive readings, replaceable by tests that need exact numbers
// (see ServiceCallsTesting.h). Included by the Windows implementations only.
#pragma once

#include <cstdint>

#include "platform/win/native/NativeKernel.h"

namespace quorvel::kernel {

struct ServiceCalls {
    bool (*GlobalMemoryStatus)(quorvel::native::MemoryStatus& status);
    std::uint32_t (*DriveType)(const char* root);
    bool (*DiskFreeSpace)(const char* directory, std::uint64_t* availableToCaller, std::uint64_t* total,
                          std::uint64_t* totalFree);
    bool (*VolumeInformation)(const char* root, char* volumeName, std::uint32_t volumeNameSize,
                              std::uint32_t* serial, std::uint32_t* maximumComponentLength,
                              std::uint32_t* fileSystemFlags, char* fileSystemName,
                              std::uint32_t fileSystemNameSize);
};

// The calls in use: the real ones unless a test has put others in.
const ServiceCalls& Services();

}  // namespace quorvel::kernel
