#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/ScreenMode.h"

namespace websaver {

// The program started with this argument is the locker's authenticator.
constexpr std::string_view AuthenticatorArgument = "--websaver-authenticate";

// The command of a saver child: the saver's own program as a hack that draws into a window of the locker's,
// one for each screen that the lock shows pages on, the primary screen 0. It answers the locker's pings on its
// standard input and output.
constexpr std::string_view LockedSaverArgument = "--websaver-saver-of-lock";
std::vector<std::string> SaverCommand(const std::string& program, uint32_t window, uint32_t screen);
// The screen of a saver started by the locker; nothing for any other start.
std::optional<uint32_t> LockedSaverScreen(const std::vector<std::string>& arguments);

// How the locker lays out the saver's windows: one over the whole screen, one on the primary monitor (the
// others black), or one on each monitor.
enum class LockLayout { Whole, Primary, Monitors };
std::string_view LockLayoutName(LockLayout layout);
std::optional<LockLayout> LockLayoutNamed(std::string_view name);
// The layout that shows the saver's screens as its own show would: one page across all monitors, pages on the
// primary monitor only, or on each.
LockLayout LockLayoutFor(ScreenMode screens);
std::vector<std::string> AuthenticatorCommand(const std::string& program);
// The command that locks the screen around the saver's program: the locker, installed or beside the build's
// programs; nothing where there is none.
std::optional<std::vector<std::string>> LockerCommand(const std::string& program, LockLayout layout);

} // namespace websaver
