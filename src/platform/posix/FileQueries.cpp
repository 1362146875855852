/*
 * Answers questions about paths through stat, which follows symbolic links, so a link is judged by
 * its target. A path that cannot be examined gives the same false as a missing one. Likewise, a
 * folder that cannot be opened lists as empty.
 */
#include "platform/FileQueries.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace websaver {

namespace {

bool StatusOf(const std::string& path, struct stat& status) {
    return !path.empty() && ::stat(path.c_str(), &status) == 0;
}

} // namespace

bool FileExists(const std::string& path) {
    struct stat status {};
    // Devices, pipes and sockets pass this test too; RegularFileExists is the stricter one.
    return StatusOf(path, status) && !S_ISDIR(status.st_mode);
}

bool FolderExists(const std::string& path) {
    struct stat status {};
    return StatusOf(path, status) && S_ISDIR(status.st_mode);
}

bool RegularFileExists(const std::string& path) {
    struct stat status {};
    return StatusOf(path, status) && S_ISREG(status.st_mode);
}

bool ExecutableFileExists(const std::string& path) {
    return RegularFileExists(path) && ::access(path.c_str(), X_OK) == 0;
}

std::vector<std::string> FileNamesInFolder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* listing = ::opendir(folder.c_str());
    if (!listing)
        return names;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    while (const dirent* entry = ::readdir(listing)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        // A link counts as what it leads to, as the file tests count it.
        if (entry->d_type == DT_DIR ||
            ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) && FolderExists(prefix + name)))
            continue;
        // A link that leads nowhere is listed as well, although FileExists denies it. Names are
        // bare and in readdir's order, which is not sorted.
        names.push_back(std::move(name));
    }
    ::closedir(listing);
    return names;
}

} // namespace websaver
