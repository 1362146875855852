#pragma once

#include <functional>
#include <optional>
#include <string>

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

} // namespace websaver
