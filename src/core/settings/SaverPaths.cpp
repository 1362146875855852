/*
 * Works out where a saver's program, settings file and installation folder are. InitSaverPaths
 * takes the name from the program path first, because both the settings file and the registry
 * lookup are built on it. The installation folder comes from the registry, and from the fallbacks
 * when that gives nothing usable.
 */
#include "core/settings/SaverPaths.h"

#include "core/settings/InstallFolders.h"
#include "platform/DisplayName.h"
#include "platform/FileQueries.h"
#include "platform/PathConventions.h"
#include "util/PathText.h"

namespace websaver {

// Before websaver is installed, the installation's folders do not exist yet; the build's own data folder,
// which holds the same files, stands in for them.
InstallFallbacks DefaultInstallFallbacks() {
    const bool installed = FolderExists(PreferredInstallFolder) || FolderExists(LastInstallFolder);
    return { PreferredInstallFolder,
             installed || !FolderExists(BuildDataFolder) ? LastInstallFolder : BuildDataFolder };
}

std::string NameWithoutExt(std::string_view path) {
    std::string_view name = FileNamePart(path);
    std::string_view extension = ExtensionOf(path);
    if (extension.empty())
        return std::string(name);
    return std::string(name.substr(0, name.find(extension)));
}

std::string ShellDisplayName(const std::string& path) {
    return ShellDisplayNameOf(path).value_or(path);
}

std::string SaverNameFromProgramPath(const std::string& programPath) {
    // A "~" marks a shortened Windows name such as "MYSAVE~1.SCR". The shell's display name is
    // used then, as the settings file is looked up under the resulting name.
    bool shortName = FileNamePart(programPath).find('~') != std::string_view::npos;
    return NameWithoutExt(shortName ? ShellDisplayName(programPath) : programPath);
}

namespace {

// Nothing means the key is missing; an empty string means the key is there without a text default
// value.
std::optional<std::string> DefaultValueOfKey(const RegistryView& registry, const std::string& keyPath) {
    if (!registry.KeyExists(keyPath))
        return std::nullopt;
    auto value = registry.ReadValue(keyPath, "");
    if (!value || value->type != RegistryValue::Type::Text)
        return std::string();
    return value->text;
}

} // namespace

std::string FindInstallFolder(const RegistryView& localMachine, std::string_view saverName,
                              const InstallFallbacks& fallbacks) {
    std::string folder;
    auto value = DefaultValueOfKey(localMachine, "\\Software\\Orvindale\\" + std::string(saverName));
    // Only a missing key leads to the second lookup; an empty value does not.
    if (!value)
        value = DefaultValueOfKey(localMachine, "\\Software\\Orvindale\\TamselPro");
    if (value)
        folder = *value + FolderSeparator;
    // An empty value leaves just the separator here, which is too short to be a folder, so the
    // fallbacks decide.
    if (folder.size() < 3) {
        folder = FolderExists(fallbacks.preferred) ? fallbacks.preferred : fallbacks.last;
    }
    return folder;
}

SaverPaths InitSaverPaths(const std::string& programPath, const RegistryView& localMachine,
                          const InstallFallbacks& fallbacks) {
    SaverPaths paths;
    paths.ExeFolder = std::string(FolderPart(programPath));
    paths.SaverName = SaverNameFromProgramPath(programPath);
    paths.SettingsFile = paths.ExeFolder + paths.SaverName + ".002";
    paths.InstallFolder = FindInstallFolder(localMachine, paths.SaverName, fallbacks);
    return paths;
}

} // namespace websaver
