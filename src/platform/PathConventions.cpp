#include "platform/PathConventions.h"

#include "util/PathText.h"

namespace websaver {

// The same on every system; only the separator differs.
std::string JoinPath(std::string_view folder, std::string_view name) {
    std::string joined(folder);
    if (!EndsWithSeparator(joined))
        joined += FolderSeparator;
    joined += name;
    return joined;
}

} // namespace websaver
