#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace websaver {

// The program started with this argument is the locker's authenticator.
constexpr std::string_view AuthenticatorArgument = "--websaver-authenticate";

// The command of the saver child: the saver's own program as a hack that draws into the locker's window.
std::vector<std::string> SaverCommand(const std::string& program, uint32_t window);
std::vector<std::string> AuthenticatorCommand(const std::string& program);
// The command that locks the screen around the saver's program: the locker, installed or beside the build's
// programs; nothing where there is none.
std::optional<std::vector<std::string>> LockerCommand(const std::string& program);

} // namespace websaver
