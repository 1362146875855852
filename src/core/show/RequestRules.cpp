#include "core/show/RequestRules.h"

#include <algorithm>
#include <cctype>

#include "core/show/BrowserOptions.h"
#include "util/TextCase.h"

namespace websaver {

namespace {

bool OneOf(std::string_view scheme, std::initializer_list<std::string_view> schemes) {
    return std::find(schemes.begin(), schemes.end(), scheme) != schemes.end();
}

} // namespace

std::string SchemeOf(std::string_view address) {
    const size_t colon = address.find(':');
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(address[0])))
        return {};
    const std::string_view name = address.substr(0, colon);
    const bool valid = std::all_of(name.begin(), name.end(),
                                   [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; });
    return valid ? AsciiLowered(name) : std::string();
}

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
