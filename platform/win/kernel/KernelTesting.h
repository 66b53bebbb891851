// For tests only: start the kernel services afresh on another system root, and put stand-ins
// for the disk system calls.
#pragma once

#include "platform/win/kernel/SystemCalls.h"

namespace quorvel::kernel {

// Forgets the system root, the drive-letter map and the user's locale as read so far (the next
// call reads $QUORVEL_SYSROOT and the locale variables again) and restores the real calls.
void ResetKernelForTests();

// statvfs and quotactl stand-ins; ResetKernelForTests puts the real ones back.
inline void SetSystemCallsForTests(const SystemCalls& calls) { SetCalls(calls); }

}  // namespace quorvel::kernel
