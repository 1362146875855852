#pragma once

#include <optional>
#include <string>

#include "core/settings/SaverPaths.h"

namespace websaver {

// The installation's "readme.txt" as the configuration dialog shows it, in UTF-8, else the one installed
// beside the saver (a saver made outside the maker's folder has its own there); nothing when there is none.
// A read-me is a page of text: what lies beyond the first 4 MiB is not read.
std::optional<std::string> ReadReadme(const SaverPaths& paths);

// What the Readme tab says when no read-me was found: where the saver looked.
std::string ReadmeNotFoundNote(const SaverPaths& paths);

// The text of a read-me file in UTF-8: up to its first zero byte, taken as UTF-8 where it is that, else
// as Windows' Western code page.
std::string ReadmeTextOf(const std::string& bytes);

} // namespace websaver
