#include "platform/UserFolders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "platform/FileQueries.h"

namespace websaver {

namespace {

// The folder that the XDG variable names where it is absolute, else its default within the home folder.
std::string XdgFolder(const char* variable, const char* withinHome) {
    const char* named = std::getenv(variable);
    if (named && *named == '/')
        return named;
    const char* home = std::getenv("HOME");
    return home && *home == '/' ? std::string(home) + withinHome : std::string();
}

} // namespace

std::string UserDataFolder() {
    return XdgFolder("XDG_DATA_HOME", "/.local/share");
}

std::string UserConfigFolder() {
    return XdgFolder("XDG_CONFIG_HOME", "/.config");
}

std::string UserCacheFolder() {
    return XdgFolder("XDG_CACHE_HOME", "/.cache");
}

bool MakePrivateFolder(const std::string& path) {
    // The search starts at 1 to pass over the root: /a/b/c makes /a, then /a/b, then the whole.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
    // Errors of mkdir are ignored, as the folders may exist already; those keep their permissions.
    // What counts is that the folder is there at the end.
    return FolderExists(path);
}

bool RemoveFolderTree(const std::string& path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    // A path that was missing from the start counts as removed.
    return !error && !FolderExists(path);
}

// rename() would replace an empty folder at the target; a free target is asked for first.
bool MoveToFreePath(const std::string& from, const std::string& to) {
    // lstat does not follow links, so even a link leading nowhere makes the target taken.
    struct stat status {};
    if (::lstat(to.c_str(), &status) == 0 || ::lstat(from.c_str(), &status) != 0)
        return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace websaver
