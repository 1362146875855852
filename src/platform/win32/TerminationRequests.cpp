#include "platform/TerminationRequests.h"

#include <windows.h>

#include <utility>

namespace websaver {

namespace {

std::function<void()>& Handler() {
    static std::function<void()> handler;
    return handler;
}

// The system calls this on a thread of its own. A console closed, a log-off or a shut-down end the process
// once this returns; a Ctrl+C or Ctrl+Break is left to the program, which ends in order.
BOOL WINAPI OnConsoleEvent(DWORD) {
    Handler()();
    return TRUE;
}

} // namespace

bool WatchTerminationRequests(std::function<void()> onRequest) {
    if (Handler() || !onRequest)
        return false;
    Handler() = std::move(onRequest);
    return ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE) != 0;
}

} // namespace websaver
