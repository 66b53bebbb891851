#include "Unit1/Priority.h"

#include "platform/win/Kernel.h"

void RaisePriority() {
    // The system maps the real-time class to the best nice value it grants; never a real-time
    // scheduling class, which a busy monitor could use to starve the machine.
    SetPriorityClass(GetCurrentProcess(), REALTIME_PRIORITY_CLASS);
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_HIGHEST);
}
