// For tests only: stand-ins for the Windows memory and drive calls.
#pragma once

#include "platform/win/kernel/windows/ServiceCalls.h"
#include "platform/win/native/NativeKernel.h"

namespace quorvel::kernel {

// Every later reading goes through `calls` until RestoreServiceCalls.
void SetServiceCallsForTests(const ServiceCalls& calls);
void RestoreServiceCalls();

}  // namespace quorvel::kernel
