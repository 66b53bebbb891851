// The system calls behind the disk readings, replaceable by tests that need exact numbers.
#pragma once

#include <sys/statvfs.h>

namespace quorvel::kernel {

struct SystemCalls {
    int (*StatVfs)(const char* path, struct statvfs* info);
    // quotactl(2) with an untyped address, so that a test stand-in need not know the record.
    int (*QuotaCtl)(int command, const char* special, int id, char* address);
};

// The calls in use: the real ones unless a test has put others in.
const SystemCalls& Calls();
void SetCalls(const SystemCalls& calls);
void RestoreCalls();

}  // namespace quorvel::kernel
