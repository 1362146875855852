#pragma once

#include <string_view>

namespace websaver {

// Taking paths apart. Settings files may have been written on another system than this one, so "/" and "\"
// both count as separators here; how this system writes paths is in platform/PathConventions.h.
bool IsPathSeparator(char c);
bool EndsWithSeparator(std::string_view path);

// What follows the last separator.
std::string_view FileNamePart(std::string_view path);
// Up to and including the last separator; empty when there is none.
std::string_view FolderPart(std::string_view path);
// From the last "." of the file-name part, the dot included; empty when there is none.
std::string_view ExtensionOf(std::string_view path);

} // namespace websaver
