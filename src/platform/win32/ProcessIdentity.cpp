#include "platform/ProcessIdentity.h"

#include <windows.h>

namespace websaver {

// An elevated token is what holds the administrator's rights; membership of the group alone does not.
bool RunsAsSuperuser() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    TOKEN_ELEVATION elevation {};
    DWORD size = 0;
    const bool elevated =
        ::GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) && elevation.TokenIsElevated;
    ::CloseHandle(token);
    return elevated;
}

} // namespace websaver
