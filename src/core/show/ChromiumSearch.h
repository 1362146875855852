#pragma once

#include <functional>
#include <optional>
#include <string>

#include "core/settings/BrowserEngine.h"

namespace websaver {

// Where the Linux show looks for the system's Chromium: the program that WEBSAVER_CHROMIUM names, then the
// first of Debian's and the vendors' names found on the PATH.
struct ChromiumSearch {
    std::function<std::optional<std::string>(const char* name)> environment;
    std::function<bool(const std::string& path)> isExecutable;
};

constexpr const char* ChromiumVariable = "WEBSAVER_CHROMIUM";

std::optional<std::string> FindChromium(const ChromiumSearch& search);
// The search as the running system answers it.
std::optional<std::string> FindInstalledChromium();

// Whether the Linux show looks for the system's Chromium before it takes QtWebEngine: asked for by name, and by
// auto, the default, since QtWebEngine's Chromium is years behind and gets no security updates.
bool LooksForChromium(EngineChoice choice);

} // namespace websaver
