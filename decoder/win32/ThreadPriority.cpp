#include "ThreadPriority.h"

#include <windows.h>

namespace mpegdll {

namespace {

// The system takes only its seven levels; anything between them goes to the nearest one towards normal.
int NearestSystemLevel(int32_t level) {
    if (level <= -15)
        return THREAD_PRIORITY_IDLE;
    if (level <= -2)
        return THREAD_PRIORITY_LOWEST;
    if (level >= 15)
        return THREAD_PRIORITY_TIME_CRITICAL;
    if (level >= 2)
        return THREAD_PRIORITY_HIGHEST;
    return level;
}

} // namespace

ThreadToken CurrentThreadToken() {
    return static_cast<ThreadToken>(::GetCurrentThreadId());
}

void SetThreadPriorityLevel(ThreadToken thread, int32_t level) {
    if (thread == 0)
        return;
    HANDLE handle = ::OpenThread(THREAD_SET_INFORMATION, FALSE, static_cast<DWORD>(thread));
    if (!handle)
        return;
    ::SetThreadPriority(handle, NearestSystemLevel(level));
    ::CloseHandle(handle);
}

} // namespace mpegdll
