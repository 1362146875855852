#pragma once

#include <string_view>

namespace websaver {

// Whether Windows takes a file of this name, in any folder and with any extension, for a device ("CON.url"
// is the console, "NUL.txt" the null device). Such a path is never opened as a file.
bool IsDeviceName(std::string_view path);

} // namespace websaver
