// The user's disk quota on a drive, asked of the kernel at each reading, except where it has
// lately said that the file system keeps no quotas.
#pragma once

#include <cstdint>

#include "platform/win/WinTypes.h"
#include "platform/win/kernel/DriveLetters.h"

namespace quorvel::kernel {

// How long a refusal (quotas off, not supported, no device node) is believed before the kernel
// is asked again: quotas are seldom switched on, and asking costs two system calls per drive
// twice a second.
constexpr std::int64_t kQuotaRefusalMillis = 60 * 1000;

// What is left of the user's hard block limit on the drive; the largest value when no quota
// applies (quotas off, no device node, or any other refusal). The soft limit is only a warning
// threshold and does not count.
ULONGLONG RemainingQuota(const DriveEntry& drive);

// Forgets the refusals remembered so far.
void ForgetQuotaRefusals();

}  // namespace quorvel::kernel
