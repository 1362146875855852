#pragma once

#include <optional>
#include <string_view>

#include "core/settings/IniFile.h"

namespace websaver {

// What the show puts on a machine's screens: its page on the primary screen and black on the others, a page
// of its own on each screen, the same page on each, or one page across them all.
enum class ScreenMode { Primary, Separate, Mirror, Span };

// The mode's name as the settings file writes it.
std::string_view ScreenModeName(ScreenMode mode);
// The mode a name stands for, without regard to case; nothing for a name of no mode.
std::optional<ScreenMode> ScreenModeNamed(std::string_view name);

// The saver's mode from its own section: the primary screen unless the file names another mode.
ScreenMode ScreenModeOf(IniFile& ini);

} // namespace websaver
