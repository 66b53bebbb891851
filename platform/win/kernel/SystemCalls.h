// The system calls behind the disk readings, and the clock they are timed by, replaceable by
// tests that need exact numbers.
#pragma once

#include <sys/statvfs.h>

#include <cstdint>

namespace quorvel::kernel {

struct SystemCalls {
    int (*StatVfs)(const char* path, struct statvfs* info);
    // quotactl(2) with an untyped address, so that a test stand-in need not know the record.
    int (*QuotaCtl)(int command, const char* special, int id, char* address);
    // Milliseconds of the monotonic clock: how long a quota refusal is believed.
    std::int64_t (*MonotonicMillis)();
};

// The calls in use: the real ones unless a test has put others in.
const SystemCalls& Calls();
void SetCalls(const SystemCalls& calls);
void RestoreCalls();
// True while no stand-in is in place.
bool CallsAreReal();

}  // namespace quorvel::kernel
