// For tests only: start the kernel services afresh on another system root, and put stand-ins
// for the disk system calls.
#pragma once

#include "platform/win/kernel/SystemCalls.h"

namespace quorvel::kernel {

// Forgets the system root, the drive-letter map, the user's locale, the open meminfo file and the
// quota refusals as read so far, ends the drive helpers (the next call reads $QUORVEL_SYSROOT and the locale variables
// again) and restores the real calls.
void ResetKernelForTests();

// statvfs, quotactl and clock stand-ins; ResetKernelForTests puts the real ones back.
inline void SetSystemCallsForTests(const SystemCalls& calls) { SetCalls(calls); }

}  // namespace quorvel::kernel
