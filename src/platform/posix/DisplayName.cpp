#include "platform/DisplayName.h"

#include <sys/stat.h>

#include "util/PathText.h"

namespace websaver {

// Linux has no short 8.3 names to undo: a file is shown under its own name.
std::optional<std::string> ShellDisplayNameOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return std::string(FileNamePart(path));
}

} // namespace websaver
