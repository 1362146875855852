/*
 * Translates screen modes to their settings names and back through a single table, so both
 * directions use the same words; a name that the table lacks makes the saver's mode the primary
 * screen.
 */
#include "core/settings/ScreenMode.h"

#include "core/settings/BrowserProfile.h"
#include "util/EnumNames.h"

namespace websaver {

namespace {

constexpr EnumNames<ScreenMode, 4> ModeNames { {
    { ScreenMode::Primary, "primary" },
    { ScreenMode::Separate, "separate" },
    { ScreenMode::Mirror, "mirror" },
    { ScreenMode::Span, "span" },
} };

} // namespace

std::string_view ScreenModeName(ScreenMode mode) {
    return NameOf(ModeNames, mode);
}

std::optional<ScreenMode> ScreenModeNamed(std::string_view name) {
    return ValueNamed(ModeNames, name);
}

ScreenMode ScreenModeOf(IniFile& ini) {
    return ScreenModeNamed(ini.ReadString(OwnSection, ScreensKey, "")).value_or(ScreenMode::Primary);
}

} // namespace websaver
