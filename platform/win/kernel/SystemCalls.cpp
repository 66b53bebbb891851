#include "platform/win/kernel/SystemCalls.h"

#include <sys/quota.h>

namespace quorvel::kernel {

namespace {

int RealStatVfs(const char* path, struct statvfs* info) { return ::statvfs(path, info); }

int RealQuotaCtl(int command, const char* special, int id, char* address) {
    return ::quotactl(command, special, id, address);
}

constexpr SystemCalls kRealCalls{&RealStatVfs, &RealQuotaCtl};
SystemCalls currentCalls = kRealCalls;

}  // namespace

const SystemCalls& Calls() { return currentCalls; }
void SetCalls(const SystemCalls& calls) { currentCalls = calls; }
void RestoreCalls() { currentCalls = kRealCalls; }

}  // namespace quorvel::kernel
