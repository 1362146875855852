// A list of pages from the network is parsed without crashing, whatever it holds, and what it gives the show
// keeps the list's promises: web pages only, no control characters, and no more than the most pages.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/settings/RemotePageList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const websaver::ParsedPageList parsed =
        websaver::ParseRemotePageList(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.list)
        return 0;
    if (parsed.list->pages.empty() || parsed.list->pages.size() > websaver::RemoteListMostPages)
        std::abort();
    for (const std::string& page : parsed.list->pages) {
        if (!websaver::IsPageListAddress(page))
            std::abort();
        for (const char c : page) {
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                std::abort();
        }
    }
    return 0;
}
