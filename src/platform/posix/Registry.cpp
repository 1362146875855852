/*
 * Chooses the INI file that stands in for a registry hive and opens an IniFileRegistry on it. The
 * local machine's hive lies in the system configuration folders, any other in the user's, both
 * found through the XDG variables.
 */
#include "platform/Registry.h"

#include <cstdlib>
#include <unistd.h>

#include "platform/posix/IniFileRegistry.h"

namespace websaver {

namespace {

// An unset variable and an empty one look the same to the callers, and both lead to the default.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The first folder of the system configuration list that holds the file wins, as XDG asks.
std::string SystemRegistryFile() {
    std::string folders = Environment("XDG_CONFIG_DIRS");
    if (folders.empty())
        folders = "/etc/xdg";
    std::string first;
    size_t start = 0;
    while (start <= folders.size()) {
        size_t colon = folders.find(':', start);
        std::string folder = folders.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // Past the last folder, start goes beyond the length and ends the loop: /a:/b has 5
        // characters, so start goes 0, 3, 6.
        start = colon == std::string::npos ? folders.size() + 1 : colon + 1;
        if (folder.empty())
            continue;
        std::string candidate = folder + "/orvindale/registry.ini";
        if (first.empty())
            first = candidate;
        if (::access(candidate.c_str(), F_OK) == 0)
            return candidate;
    }
    // No folder holds the file, so the first one named is where it is expected.
    return first;
}

std::string UserRegistryFile() {
    std::string folder = Environment("XDG_CONFIG_HOME");
    if (folder.empty())
        folder = Environment("HOME") + "/.config";
    return folder + "/orvindale/registry.ini";
}

} // namespace

std::unique_ptr<RegistryView> OpenSystemRegistry(RegistryHive hive) {
    return std::make_unique<IniFileRegistry>(hive == RegistryHive::LocalMachine ? SystemRegistryFile()
                                                                                : UserRegistryFile());
}

} // namespace websaver
