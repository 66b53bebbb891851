// GlobalMemoryStatusEx over /proc/meminfo.
#include <string>

#include "platform/win/Kernel.h"
#include "platform/win/kernel/MemInfo.h"
#include "platform/win/kernel/SystemRoot.h"

using namespace quorvel::kernel;

BOOL GlobalMemoryStatusEx(MEMORYSTATUSEX* lpBuffer) {
    if (lpBuffer == nullptr || lpBuffer->dwLength != sizeof(MEMORYSTATUSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Read twice a second per memory gauge: the text buffer keeps its storage between calls.
    static std::string text;
    if (!ReadWholeFile(UnderRoot("/proc/meminfo"), text)) text.clear();
    *lpBuffer = MemoryStatusFromMemInfo(ParseMemInfo(text));
    return TRUE;
}
