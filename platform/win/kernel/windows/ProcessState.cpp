// The last error, the error mode and the priorities are the process's own on Windows: the real
// calls set and read them, so an error left by any Windows call is what GetLastError answers.
#include "platform/win/Kernel.h"
#include "platform/win/native/NativeKernel.h"

DWORD GetLastError() { return quorvel::native::LastError(); }
void SetLastError(DWORD dwErrCode) { quorvel::native::SetLastError(dwErrCode); }

UINT SetErrorMode(UINT uMode) { return quorvel::native::SetErrorMode(uMode); }

HANDLE GetCurrentProcess() { return quorvel::native::CurrentProcess(); }
HANDLE GetCurrentThread() { return quorvel::native::CurrentThread(); }

BOOL SetPriorityClass(HANDLE hProcess, DWORD dwPriorityClass) {
    return quorvel::native::SetPriorityClass(hProcess, dwPriorityClass) ? TRUE : FALSE;
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
    return quorvel::native::SetThreadPriority(hThread, nPriority) ? TRUE : FALSE;
}
