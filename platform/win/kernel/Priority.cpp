// Priority classes and thread priorities as nice values; never a real-time scheduling class,
// which could starve the machine if the monitor ever spun. Linux keeps the nice value per
// thread, so the class applies to the calling (the GUI) thread, the program's only one.
#include <sys/resource.h>

#include <cerrno>
#include <optional>

#include "platform/win/Kernel.h"

namespace {

constexpr HANDLE kCurrentProcess = static_cast<HANDLE>(-1);
constexpr HANDLE kCurrentThread = static_cast<HANDLE>(-2);
constexpr int kHighestNice = -20;
constexpr int kLowestNice = 19;

// The nice value the current class stands for; thread priorities move relative to it.
int classNice = 0;

int CurrentNice() {
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? nice : 0;
}

// Lowers the nice value step by step towards `target` and stops at the first refusal, so the
// lowest value the system grants (RLIMIT_NICE, CAP_SYS_NICE) is the one that stays.
int MoveNiceTowards(int target) {
    if (target < kHighestNice) target = kHighestNice;
    if (target > kLowestNice) target = kLowestNice;
    int nice = CurrentNice();
    if (target >= nice) {
        if (::setpriority(PRIO_PROCESS, 0, target) == 0) nice = target;
        return nice;
    }
    while (nice > target && ::setpriority(PRIO_PROCESS, 0, nice - 1) == 0) --nice;
    return nice;
}

std::optional<int> NiceOfClass(DWORD priorityClass) {
    switch (priorityClass) {
    case IDLE_PRIORITY_CLASS: return kLowestNice;
    case BELOW_NORMAL_PRIORITY_CLASS: return 10;
    case NORMAL_PRIORITY_CLASS: return 0;
    case ABOVE_NORMAL_PRIORITY_CLASS: return -5;
    case HIGH_PRIORITY_CLASS:
    case REALTIME_PRIORITY_CLASS: return kHighestNice;  // as far towards it as granted
    default: return std::nullopt;
    }
}

bool IsThreadPriority(int priority) {
    return priority == THREAD_PRIORITY_IDLE || priority == THREAD_PRIORITY_TIME_CRITICAL ||
           (priority >= THREAD_PRIORITY_LOWEST && priority <= THREAD_PRIORITY_HIGHEST);
}

}  // namespace

HANDLE GetCurrentProcess() { return kCurrentProcess; }
HANDLE GetCurrentThread() { return kCurrentThread; }

BOOL SetPriorityClass(HANDLE hProcess, DWORD dwPriorityClass) {
    if (hProcess != kCurrentProcess) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    const std::optional<int> nice = NiceOfClass(dwPriorityClass);
    if (!nice) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    classNice = MoveNiceTowards(*nice);
    return TRUE;
}

BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
    if (hThread != kCurrentThread) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (!IsThreadPriority(nPriority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Idle and time-critical reach the ends of the nice range, as they reach the ends of the
    // Windows priority range whatever the class.
    const int target = nPriority == THREAD_PRIORITY_IDLE            ? kLowestNice
                       : nPriority == THREAD_PRIORITY_TIME_CRITICAL ? kHighestNice
                                                                    : classNice - nPriority;
    MoveNiceTowards(target);
    return TRUE;
}
