/*
 * Routes disk, quota and clock calls through one process-wide table of function pointers, which
 * can be swapped and put back at run time.
 */
#include "platform/win/kernel/SystemCalls.h"

#include <sys/quota.h>
#include <time.h>

namespace quorvel::kernel {

namespace {

int RealStatVfs(const char* path, struct statvfs* info) { return ::statvfs(path, info); }

int RealQuotaCtl(int command, const char* special, int id, char* address) {
    return ::quotactl(command, special, id, address);
}

std::int64_t RealMonotonicMillis() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // Whole milliseconds, rounded down: 2 s and 1999999 ns give 2001. The cast comes first so that
    // the product is computed in 64 bits.
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

constexpr SystemCalls kRealCalls{&RealStatVfs, &RealQuotaCtl, &RealMonotonicMillis};
SystemCalls currentCalls = kRealCalls;

}  // namespace

const SystemCalls& Calls() { return currentCalls; }
void SetCalls(const SystemCalls& calls) { currentCalls = calls; }
void RestoreCalls() { currentCalls = kRealCalls; }
bool CallsAreReal() { return currentCalls.StatVfs == kRealCalls.StatVfs; }

}  // namespace quorvel::kernel
