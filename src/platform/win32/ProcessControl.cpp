/*
 * Ends a process at once, with exit code 1 and no chance to clean up.
 */
#include "platform/ProcessControl.h"

#include <windows.h>

namespace websaver {

void KillProcess(int64_t processId) {
    // Cast to DWORD, -1 would become 4294967295.
    if (processId <= 0)
        return;
    HANDLE process = ::OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(processId));
    if (!process)
        return;
    ::TerminateProcess(process, 1);
    ::CloseHandle(process);
}

} // namespace websaver
