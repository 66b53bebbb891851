// The last error, the error mode and the priorities are the process's own on Windows: the real
// calls set and read them, so an error left by any Windows call is what GetLastError answers.
#include "platform/win/Kernel.h"
#include "platform/win/native/NativeKernel.h"

DWORD GetLastError() { return quorvel::native::LastError(); }
void SetLastError(DWORD dwErrCode) { quorvel::native::SetLastError(dwErrCode); }

UINT SetErrorMode(UINT uMode) { return quorvel::native::SetErrorMode(uMode); }

HANDLE GetCurrentProcess() { return quorvel::native::CurrentProcess(); }
HANDLE GetCurrentThread() { return quorvel::native::CurrentThread(); }

// At most the high class: an elevated start would really get the real-time class, whose threads
// run above the system's own input and disk threads, so a busy monitor could freeze the mouse.
// A normal user's start is given the high class by Windows anyway.
BOOL SetPriorityClass(HANDLE hProcess, DWORD dwPriorityClass) {
    const DWORD granted = dwPriorityClass == REALTIME_PRIORITY_CLASS ? HIGH_PRIORITY_CLASS : dwPriorityClass;
    return quorvel::native::SetPriorityClass(hProcess, granted) ? TRUE : FALSE;
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
    return quorvel::native::SetThreadPriority(hThread, nPriority) ? TRUE : FALSE;
}
