#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/app/LoadSaver.h"

namespace websaver {

// The paths, every setting that has a section, the two media lists and the pages' own options, as
// websaver-inspect prints them; hourNow tells which pages with hours are shown now.
std::string FormatInspection(const LoadedSaver& saver, int32_t hourNow);
// The list of pages kept elsewhere: where, how it is taken, and its last good copy (pages and the time it came,
// in UTC), if one was kept; empty for a saver without one.
std::string FormatRemoteList(const RemoteListSettings& settings, const std::optional<CachedPageList>& cached);
std::string DescribeDroppedEntry(std::string_view section, std::string_view key, DroppedBecause reason);

} // namespace websaver
