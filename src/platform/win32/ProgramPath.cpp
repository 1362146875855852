#include "platform/ProgramPath.h"

#include <windows.h>

namespace websaver {

// The system reports the path of the program file itself, whatever the command line says.
std::string ProgramPath(const char* argv0) {
    std::string path(MAX_PATH, '\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return argv0 ? argv0 : "";
        if (length < path.size()) {
            path.resize(length);
            return path;
        }
        path.resize(path.size() * 2);
    }
}

} // namespace websaver
