#pragma once

#include <string>
#include <string_view>

namespace websaver {

// How this system spells paths. The program's folder paths end with FolderSeparator. Settings files may
// have been written on another system, so "/" and "\" both count as separators when a path is taken apart
// (util/PathText.h).
extern const char FolderSeparator;

// A path that does not depend on a current folder, by the rule that the settings files follow.
bool IsAbsolutePath(std::string_view path);
// A path read from a settings file, with its separators as this system writes them.
std::string WithNativeSeparators(std::string_view path);
// The folder with this system's separator added unless it already ends with one, then the name.
std::string JoinPath(std::string_view folder, std::string_view name);
// The path made absolute against the current folder, links left as they are; the path itself when the
// current folder cannot be told.
std::string AbsolutePath(const std::string& path);
// The absolute path with its folder's links, "." and ".." resolved and its own name kept (a saver is often a
// link to the program), so that one file has one such path however it was spelled; the absolute path when the
// folder cannot be resolved.
std::string CanonicalFolderPath(const std::string& path);

} // namespace websaver
