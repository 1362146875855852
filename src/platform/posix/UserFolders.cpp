#include "platform/UserFolders.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "platform/FileQueries.h"

namespace websaver {

std::string UserDataFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && *data == '/')
        return data;
    const char* home = std::getenv("HOME");
    return home && *home == '/' ? std::string(home) + "/.local/share" : std::string();
}

std::string UserConfigFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/')
        return config;
    const char* home = std::getenv("HOME");
    return home && *home == '/' ? std::string(home) + "/.config" : std::string();
}

std::string UserCacheFolder() {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && *cache == '/')
        return cache;
    const char* home = std::getenv("HOME");
    return home && *home == '/' ? std::string(home) + "/.cache" : std::string();
}

bool MakePrivateFolder(const std::string& path) {
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        ::mkdir(path.substr(0, slash).c_str(), 0700);
    ::mkdir(path.c_str(), 0700);
    return FolderExists(path);
}

bool RemoveFolderTree(const std::string& path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
    return !error && !FolderExists(path);
}

// rename() would replace an empty folder at the target; a free target is asked for first.
bool MoveToFreePath(const std::string& from, const std::string& to) {
    struct stat status {};
    if (::lstat(to.c_str(), &status) == 0 || ::lstat(from.c_str(), &status) != 0)
        return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

} // namespace websaver
