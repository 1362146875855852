#include "core/settings/ScreenMode.h"

#include <array>
#include <utility>

#include "core/settings/BrowserProfile.h"
#include "util/TextCase.h"

namespace websaver {

namespace {

constexpr std::array<std::pair<ScreenMode, std::string_view>, 4> ModeNames { {
    { ScreenMode::Primary, "primary" },
    { ScreenMode::Separate, "separate" },
    { ScreenMode::Mirror, "mirror" },
    { ScreenMode::Span, "span" },
} };

} // namespace

std::string_view ScreenModeName(ScreenMode mode) {
    for (const auto& [named, name] : ModeNames) {
        if (named == mode)
            return name;
    }
    return ModeNames.front().second;
}

std::optional<ScreenMode> ScreenModeNamed(std::string_view name) {
    for (const auto& [mode, modeName] : ModeNames) {
        if (EqualsIgnoringAsciiCase(name, modeName))
            return mode;
    }
    return std::nullopt;
}

ScreenMode ScreenModeOf(IniFile& ini) {
    return ScreenModeNamed(ini.ReadString(OwnSection, ScreensKey, "")).value_or(ScreenMode::Primary);
}

} // namespace websaver
