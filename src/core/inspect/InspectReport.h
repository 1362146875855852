#pragma once

#include <string>
#include <string_view>

#include "core/app/LoadSaver.h"

namespace websaver {

// The paths, every setting that has a section, and the two media lists, as websaver-inspect prints them.
std::string FormatInspection(const LoadedSaver& saver);
std::string DescribeDroppedEntry(std::string_view section, std::string_view key, DroppedBecause reason);

} // namespace websaver
