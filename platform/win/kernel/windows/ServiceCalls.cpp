/*
 * Keeps the one table of function pointers that the memory and drive calls go through. It starts
 * as a copy of the native functions. Tests replace the whole table and later put the native one
 * back.
 */
#include "platform/win/kernel/windows/ServiceCalls.h"
#include "platform/win/kernel/windows/ServiceCallsTesting.h"
#include "platform/win/native/NativeKernel.h"

namespace quorvel::kernel {

namespace {

constexpr ServiceCalls kNative{&native::GlobalMemoryStatus, &native::DriveType, &native::DiskFreeSpace,
                               &native::VolumeInformation};

ServiceCalls& Current() {
    static ServiceCalls calls = kNative;
    return calls;
}

}  // namespace

const ServiceCalls& Services() { return Current(); }

void SetServiceCallsForTests(const ServiceCalls& calls) { Current() = calls; }

void RestoreServiceCalls() { Current() = kNative; }

}  // namespace quorvel::kernel
