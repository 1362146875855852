#pragma once

#include <cstdint>

namespace websaver {

// Ends a process of the program's own at once (a helper that no longer answers); it gets no say.
void KillProcess(int64_t processId);

} // namespace websaver
