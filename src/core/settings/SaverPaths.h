#pragma once

#include <string>
#include <string_view>

#include "platform/Registry.h"

namespace websaver {

// Where a saver finds its files. The folders end with a separator.
struct SaverPaths {
    std::string ExeFolder;
    std::string SaverName;
    std::string SettingsFile;
    std::string InstallFolder;
};

// The maker's data folders used when the registry names none: the first when it exists, else the second.
struct InstallFallbacks {
    std::string preferred;
    std::string last;
};
InstallFallbacks DefaultInstallFallbacks();

std::string NameWithoutExt(std::string_view path);
std::string ShellDisplayName(const std::string& path);
// The saver's name as the settings file and the preview show it.
std::string SaverNameFromProgramPath(const std::string& programPath);
std::string FindInstallFolder(const RegistryView& localMachine, std::string_view saverName,
                              const InstallFallbacks& fallbacks);
SaverPaths InitSaverPaths(const std::string& programPath, const RegistryView& localMachine,
                          const InstallFallbacks& fallbacks);

} // namespace websaver
