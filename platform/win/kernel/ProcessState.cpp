// The calling thread's last error and the process's error mode.
#include "platform/win/Kernel.h"

namespace {

thread_local DWORD lastError = ERROR_SUCCESS;
UINT errorMode = 0;

}  // namespace

DWORD GetLastError() { return lastError; }
void SetLastError(DWORD dwErrCode) { lastError = dwErrCode; }

UINT SetErrorMode(UINT uMode) {
    const UINT previous = errorMode;
    errorMode = uMode;
    return previous;
}
