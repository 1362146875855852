/*
 * Finds the path of the running program from the name it was started with: a name with a slash is
 * made absolute, a bare one is looked up in PATH, and /proc/self/exe answers when that finds
 * nothing. Relative paths are resolved against the current folder, so ProgramPath has to be called
 * before the process changes it.
 */
#include "platform/ProgramPath.h"

#include <climits>
#include <cstdlib>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/PathConventions.h"

namespace websaver {

namespace {

bool IsExecutableFile(const std::string& path) {
    struct stat status {};
    // access alone would accept a folder, whose execute permission means that it may be entered.
    return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

std::string SearchedInPath(const std::string& name) {
    const char* pathVariable = std::getenv("PATH");
    std::string_view folders = pathVariable ? pathVariable : "";
    while (!folders.empty()) {
        size_t colon = folders.find(':');
        std::string folder(folders.substr(0, colon));
        folders = colon == std::string_view::npos ? std::string_view() : folders.substr(colon + 1);
        // An empty entry in PATH stands for the current folder: with :/usr/bin, the first
        // candidate is ./ and the name.
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (IsExecutableFile(candidate))
            return AbsolutePath(candidate);
    }
    return {};
}

std::string RunningExecutable() {
    char buffer[PATH_MAX];
    // readlink writes no ending zero, so the string is built from the length it gives.
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}

} // namespace

std::string ProgramPath(const char* argv0) {
    std::string started = argv0 ? argv0 : "";
    if (started.find('/') != std::string::npos)
        return AbsolutePath(started);
    if (!started.empty()) {
        std::string found = SearchedInPath(started);
        if (!found.empty())
            return found;
    }
    return RunningExecutable();
}

} // namespace websaver
