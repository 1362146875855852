/*
 * Asks the shell for the name it displays for a path, which can differ from the file name, and
 * gives nothing on failure.
 */
#include "platform/DisplayName.h"

#include <windows.h>

#include <shellapi.h>

namespace websaver {

std::optional<std::string> ShellDisplayNameOf(const std::string& path) {
    SHFILEINFOA information {};
    if (::SHGetFileInfoA(path.c_str(), 0, &information, sizeof information, SHGFI_DISPLAYNAME) == 0)
        return std::nullopt;
    return std::string(information.szDisplayName);
}

} // namespace websaver
