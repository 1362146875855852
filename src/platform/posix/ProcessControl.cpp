#include "platform/ProcessControl.h"

#include <csignal>

namespace websaver {

void KillProcess(int64_t processId) {
    if (processId > 0)
        ::kill(static_cast<pid_t>(processId), SIGKILL);
}

} // namespace websaver
