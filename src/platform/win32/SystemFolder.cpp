/*
 * Asks Windows for the system directory and joins the file name to it, adding a backslash where
 * the directory ends without one.
 */
#include "platform/win32/SystemFolder.h"

#include <windows.h>

namespace websaver {

std::string SystemFolderPath(const char* fileName) {
    char folder[MAX_PATH] {};
    const UINT length = ::GetSystemDirectoryA(folder, MAX_PATH);
    std::string path(folder, length < MAX_PATH ? length : 0);
    if (!path.empty() && path.back() != '\\')
        path += '\\';
    return path + fileName;
}

} // namespace websaver
