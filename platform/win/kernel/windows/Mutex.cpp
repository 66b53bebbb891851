// Named mutexes are kernel objects on Windows, scoped to the logon session by the system, so the
// name goes to Windows as it stands.
#include "platform/win/Kernel.h"
#include "platform/win/native/NativeKernel.h"

HANDLE CreateMutexA(void*, BOOL bInitialOwner, const char* lpName) {
    return quorvel::native::CreateNamedMutex(bInitialOwner != FALSE, lpName);
}

HANDLE OpenMutexA(DWORD dwDesiredAccess, BOOL bInheritHandle, const char* lpName) {
    return quorvel::native::OpenNamedMutex(dwDesiredAccess, bInheritHandle != FALSE, lpName);
}

BOOL CloseHandle(HANDLE hObject) { return quorvel::native::CloseHandle(hObject) ? TRUE : FALSE; }
