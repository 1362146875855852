#pragma once

#include <cstdint>

namespace mpegdll {

// A thread of the library as the system names it for a priority change; 0 names none.
using ThreadToken = int64_t;

ThreadToken CurrentThreadToken();
// Gives the thread one of the Windows thread priority levels (-15 idle to 15 time-critical), or the nearest
// that the system has.
void SetThreadPriorityLevel(ThreadToken thread, int32_t level);

} // namespace mpegdll
