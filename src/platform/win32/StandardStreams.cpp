#include "platform/StandardStreams.h"

#include <windows.h>

namespace websaver {

// A Windows process has no numbered descriptors for a later connection to take over: a stream that its
// starter left out stays unconnected, and writes to it go nowhere. There is nothing to open.
void EnsureStandardStreamsOpen() {}

bool WriteToStandardOutput(std::string_view bytes) {
    HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
    size_t written = 0;
    while (written < bytes.size()) {
        DWORD count = 0;
        if (!::WriteFile(output, bytes.data() + written, static_cast<DWORD>(bytes.size() - written), &count, nullptr) ||
            count == 0)
            return false;
        written += count;
    }
    return true;
}

std::optional<std::string> ReadStandardInput() {
    char buffer[4096];
    DWORD count = 0;
    if (!::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &count, nullptr))
        count = 0;
    return std::string(buffer, count);
}

intptr_t StandardInputHandle() {
    return reinterpret_cast<intptr_t>(::GetStdHandle(STD_INPUT_HANDLE));
}

void SetStandardStreamsAside() {}

} // namespace websaver
