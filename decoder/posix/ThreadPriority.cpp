#include "ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace mpegdll {

namespace {

// Windows thread priority levels as nice values.
int NiceValueOf(int32_t level) {
    if (level <= -15)
        return 19;
    if (level <= -2)
        return 10;
    if (level == -1)
        return 5;
    if (level == 0)
        return 0;
    if (level == 1)
        return -5;
    if (level < 15)
        return -10;
    return -20;
}

} // namespace

// Linux gives each thread its own nice value, addressed by the thread's kernel id.
ThreadToken CurrentThreadToken() {
    return static_cast<ThreadToken>(::syscall(SYS_gettid));
}

void SetThreadPriorityLevel(ThreadToken thread, int32_t level) {
    if (thread != 0)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(thread), NiceValueOf(level));
}

} // namespace mpegdll
