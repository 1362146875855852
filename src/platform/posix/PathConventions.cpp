#include "platform/PathConventions.h"

#include <climits>
#include <cstdlib>
#include <memory>
#include <unistd.h>

#include "util/PathText.h"

namespace websaver {

const char FolderSeparator = '/';

// A settings file written on Windows may hold "\" as its separator; an entry starting with one is taken as
// meant from the root, as it was there.
bool IsAbsolutePath(std::string_view path) {
    return !path.empty() && IsPathSeparator(path.front());
}

std::string WithNativeSeparators(std::string_view path) {
    std::string converted(path);
    for (char& c : converted) {
        if (c == '\\')
            c = FolderSeparator;
    }
    return converted;
}

std::string AbsolutePath(const std::string& path) {
    if (!path.empty() && path.front() == '/')
        return path;
    char folder[PATH_MAX];
    if (!::getcwd(folder, sizeof folder))
        return path;
    return JoinPath(folder, path);
}

std::string CanonicalFolderPath(const std::string& path) {
    const std::string absolute = AbsolutePath(path);
    const std::unique_ptr<char, decltype(&std::free)> folder(
        ::realpath(std::string(FolderPart(absolute)).c_str(), nullptr), &std::free);
    return folder ? JoinPath(folder.get(), FileNamePart(absolute)) : absolute;
}

} // namespace websaver
