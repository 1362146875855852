/*
 * Builds the argument lists with which the locker, the saver and the authenticator are started,
 * program first, and reads back the saver's. SaverCommand and LockedSaverScreen describe the same
 * command from both ends, so their order of arguments must change together. One table serves
 * layout names in both directions.
 */
#include "core/lock/LockerCommands.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/settings/InstallFolders.h"

namespace websaver {

std::vector<std::string> SaverCommand(const std::string& program, uint32_t window, uint32_t screen) {
    return { program, "--window-id", std::to_string(window), std::string(LockedSaverArgument), std::to_string(screen) };
}

// Expects the arguments without the program's name, so four of SaverCommand's five. The window's
// number is not checked here.
std::optional<uint32_t> LockedSaverScreen(const std::vector<std::string>& arguments) {
    if (arguments.size() != 4 || arguments[0] != "--window-id" || arguments[2] != LockedSaverArgument)
        return std::nullopt;
    const std::string& screen = arguments[3];
    // Two digits at most keep std::stoul from throwing: "12" gives 12, while "100" and "-1" give
    // nothing.
    if (screen.empty() || screen.size() > 2 ||
        !std::ranges::all_of(screen, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return static_cast<uint32_t>(std::stoul(screen));
}

namespace {

constexpr std::array<std::pair<LockLayout, std::string_view>, 3> LayoutNames { {
    { LockLayout::Whole, "whole" },
    { LockLayout::Primary, "primary" },
    { LockLayout::Monitors, "monitors" },
} };

} // namespace

std::string_view LockLayoutName(LockLayout layout) {
    for (const auto& [each, name] : LayoutNames)
        if (each == layout)
            return name;
    // A layout missing from the table gets an empty name.
    return {};
}

LockLayout LockLayoutFor(ScreenMode screens) {
    switch (screens) {
    case ScreenMode::Span:
        return LockLayout::Whole;
    case ScreenMode::Primary:
        return LockLayout::Primary;
    default:
        return LockLayout::Monitors;
    }
}

std::optional<LockLayout> LockLayoutNamed(std::string_view name) {
    for (const auto& [each, eachName] : LayoutNames)
        if (eachName == name)
            return each;
    return std::nullopt;
}

std::vector<std::string> AuthenticatorCommand(const std::string& program) {
    return { program, std::string(AuthenticatorArgument) };
}

std::optional<std::vector<std::string>> LockerCommand(const std::string& program, LockLayout layout) {
    // The installed locker is tried first. An empty path is skipped, and the error_code overload
    // makes a path that cannot be examined count as absent instead of throwing.
    for (const char* locker : { InstalledLocker, BuildLocker }) {
        std::error_code error;
        if (*locker && std::filesystem::is_regular_file(locker, error))
            return std::vector<std::string> { locker, program, std::string(LockLayoutName(layout)) };
    }
    return std::nullopt;
}

} // namespace websaver
