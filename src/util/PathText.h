#pragma once

#include <string>
#include <string_view>

namespace websaver {

// Paths in this program use "/" between folders, and a folder path ends with one. Settings files may
// have been written on Windows, so "\" in a path read from them counts as a separator as well.
constexpr char FolderSeparator = '/';

bool IsPathSeparator(char c);
std::string WithForwardSlashes(std::string_view path);
bool EndsWithSeparator(std::string_view path);
bool IsAbsolutePath(std::string_view path);

// What follows the last separator.
std::string_view FileNamePart(std::string_view path);
// Up to and including the last separator; empty when there is none.
std::string_view FolderPart(std::string_view path);
// From the last "." of the file-name part, the dot included; empty when there is none.
std::string_view ExtensionOf(std::string_view path);
// The folder with a separator added unless it already ends with one, then the name.
std::string JoinPath(std::string_view folder, std::string_view name);

} // namespace websaver
