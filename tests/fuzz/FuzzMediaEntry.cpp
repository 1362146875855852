// Entry resolution takes any text from a settings file without crashing, and a usable entry is never
// empty and never keeps a "**".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/settings/MediaLists.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string entry(reinterpret_cast<const char*>(data), size);
    const websaver::MediaFolders folders { "/tmp/", "/usr/share/" };
    if (websaver::ResolveMediaEntry(entry, folders)) {
        if (entry.empty() || entry.find("**") != std::string::npos)
            std::abort();
    }
    return 0;
}
