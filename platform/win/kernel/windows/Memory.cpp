// The memory record from Windows itself; the page file is Windows' commit limit.
#include "platform/win/Kernel.h"
#include "platform/win/kernel/windows/ServiceCalls.h"

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* lpBuffer) {
    // The caller fills in dwLength before the call; a record left zeroed is refused here, and none
    // of its fields are written.
    if (lpBuffer == nullptr || lpBuffer->dwLength != sizeof(MEMORYSTATUSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    quorvel::native::MemoryStatus status;
    // The figures arrive in a local first, so a failed call leaves the caller's record as it was.
    if (!quorvel::kernel::Services().GlobalMemoryStatus(status)) return FALSE;
    lpBuffer->dwMemoryLoad = status.memoryLoad;
    lpBuffer->ullTotalPhys = status.totalPhys;
    lpBuffer->ullAvailPhys = status.availPhys;
    lpBuffer->ullTotalPageFile = status.totalPageFile;
    lpBuffer->ullAvailPageFile = status.availPageFile;
    lpBuffer->ullTotalVirtual = status.totalVirtual;
    lpBuffer->ullAvailVirtual = status.availVirtual;
    lpBuffer->ullAvailExtendedVirtual = status.availExtendedVirtual;
    return TRUE;
}
