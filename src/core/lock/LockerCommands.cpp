#include "core/lock/LockerCommands.h"

#include <filesystem>
#include <system_error>

#include "core/settings/InstallFolders.h"

namespace websaver {

std::vector<std::string> SaverCommand(const std::string& program, uint32_t window) {
    return { program, "--window-id", std::to_string(window) };
}

std::vector<std::string> AuthenticatorCommand(const std::string& program) {
    return { program, std::string(AuthenticatorArgument) };
}

std::optional<std::vector<std::string>> LockerCommand(const std::string& program) {
    for (const char* locker : { InstalledLocker, BuildLocker }) {
        std::error_code error;
        if (*locker && std::filesystem::is_regular_file(locker, error))
            return std::vector<std::string> { locker, program };
    }
    return std::nullopt;
}

} // namespace websaver
