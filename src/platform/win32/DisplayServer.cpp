#include "platform/DisplayServer.h"

#include <windows.h>

namespace websaver {

// A service or a scheduled task runs in a window station that nobody sees; only the interactive one has a
// desktop to show windows on.
bool DisplayServerNamed() {
    HWINSTA station = ::GetProcessWindowStation();
    USEROBJECTFLAGS flags {};
    if (!station || !::GetUserObjectInformationA(station, UOI_FLAGS, &flags, sizeof flags, nullptr))
        return false;
    return (flags.dwFlags & WSF_VISIBLE) != 0;
}

bool WaylandSession() {
    return false;
}

bool XServerAnswers() {
    return false;
}

} // namespace websaver
