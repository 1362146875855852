#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "util/AddressText.h"

namespace websaver {

// What a page asks its browser for, as the show's rules tell requests apart; each browser host translates its
// engine's kinds into these.
enum class RequestKind { Document, Image, Media, Script, Object, Other };

// Whether the show refuses the request, by the download-control word of the settings: images without
// DLCTL_DLIMAGES, media without videos and background sounds, scripts and workers with DLCTL_NO_SCRIPTS,
// objects and plug-ins with either ActiveX switch, anything beyond the page's own machine while offline; and
// at all times any scheme but the web's and the local ones (http, https, file, data, about, blob), so that
// no page reaches a browser's internal pages, another program's handler or a socket of its own.
bool BlockedRequest(RequestKind kind, uint32_t downloadControl, std::string_view scheme);

} // namespace websaver
