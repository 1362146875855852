#include "platform/PathConventions.h"

#include <windows.h>

#include "util/PathText.h"

namespace websaver {

const char FolderSeparator = '\\';

// A drive letter ("C:\pages\a.html") makes a path absolute, as a network path ("\\server\share\a.html")
// does; anything else is taken against a folder of the saver's.
bool IsAbsolutePath(std::string_view path) {
    const bool networkPath = path.size() >= 2 && IsPathSeparator(path[0]) && IsPathSeparator(path[1]);
    return networkPath || path.find(':') != std::string_view::npos;
}

// Entries keep the spelling of the settings file, since the system takes either separator.
std::string WithNativeSeparators(std::string_view path) {
    return std::string(path);
}

std::string AbsolutePath(const std::string& path) {
    char full[MAX_PATH] {};
    const DWORD length = ::GetFullPathNameA(path.c_str(), MAX_PATH, full, nullptr);
    return length > 0 && length < MAX_PATH ? std::string(full, length) : path;
}

// The full path name has "." and ".." resolved already; savers are seldom reached through links on Windows.
std::string CanonicalFolderPath(const std::string& path) {
    return AbsolutePath(path);
}

} // namespace websaver
