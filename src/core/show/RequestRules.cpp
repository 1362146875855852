/*
 * Decides on a request in three steps: the scheme must be on the fixed list, then offline mode
 * leaves only the local schemes, then the kind is checked against its own download-control bits.
 * The first refusal ends it.
 */
#include "core/show/RequestRules.h"

#include <algorithm>

#include "core/show/BrowserOptions.h"
#include "util/TextCase.h"

namespace websaver {

namespace {

bool OneOf(std::string_view scheme, std::initializer_list<std::string_view> schemes) {
    return std::find(schemes.begin(), schemes.end(), scheme) != schemes.end();
}

} // namespace

bool BlockedRequest(RequestKind kind, uint32_t downloadControl, std::string_view scheme) {
    const std::string lower = AsciiLowered(scheme);
    if (!OneOf(lower, { "http", "https", "file", "data", "about", "blob" }))
        return true;
    if ((downloadControl & (DLCTL_OFFLINE | DLCTL_FORCEOFFLINE)) && !OneOf(lower, { "file", "data", "about", "blob" }))
        return true;
    switch (kind) {
    case RequestKind::Image:
        return !(downloadControl & DLCTL_DLIMAGES);
    case RequestKind::Media:
        // Video and sound come as one kind, so media is refused only when both bits are clear;
        // either one lets all of it through.
        return !(downloadControl & DLCTL_VIDEOS) && !(downloadControl & DLCTL_BGSOUNDS);
    case RequestKind::Script:
        return (downloadControl & DLCTL_NO_SCRIPTS) != 0;
    case RequestKind::Object:
        return (downloadControl & (DLCTL_NO_RUNACTIVEXCTLS | DLCTL_NO_DLACTIVEXCTLS)) != 0;
    case RequestKind::Document:
    case RequestKind::Other:
        return false;
    }
    return false;
}

} // namespace websaver
