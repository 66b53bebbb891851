#include "platform/win/kernel/KernelTesting.h"

#include "platform/win/kernel/DriveLetters.h"
#include "platform/win/kernel/SystemRoot.h"
#include "platform/win/kernel/UserLocale.h"

namespace quorvel::kernel {

void ResetKernelForTests() {
    ForgetSystemRoot();
    ForgetDriveLetters();
    ForgetUserLocale();
    RestoreCalls();
}

}  // namespace quorvel::kernel
