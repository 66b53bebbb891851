/*
 * Returns the kernel services to their starting state by having each drop what it has cached, then
 * puts the real system calls back.
 */
#include "platform/win/kernel/KernelTesting.h"

#include "platform/win/kernel/DriveLetters.h"
#include "platform/win/kernel/DriveProbe.h"
#include "platform/win/kernel/MemInfo.h"
#include "platform/win/kernel/Quota.h"
#include "platform/win/kernel/SystemRoot.h"
#include "platform/win/kernel/UserLocale.h"

namespace quorvel::kernel {

void ResetKernelForTests() {
    ForgetSystemRoot();
    ForgetDriveLetters();
    // Also ends the drive helpers, through ForgetDriveProbes.
    SetProbePlaceForTests(ProbePlace::Default);
    ForgetMemInfoFile();
    ForgetQuotaRefusals();
    ForgetUserLocale();
    RestoreCalls();
}

}  // namespace quorvel::kernel
