#include "core/settings/BrowserProfile.h"

#include <cstdint>
#include <cstdio>

#include "platform/PathConventions.h"

namespace websaver {

namespace {

// FNV-1a: short, stable across versions and systems, and plenty to tell a user's savers apart.
uint64_t Fingerprint(std::string_view text) {
    uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// Letters, digits, "-" and "_" of the saver's name, so that the folder's name is one a person can read
// and no name can reach outside the profiles folder.
std::string ReadablePart(std::string_view name) {
    std::string readable;
    for (char c : name) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        readable += plain ? c : '_';
    }
    return readable.substr(0, 40);
}

std::string IdentityOf(std::string_view saverName, std::string_view settingsFile) {
    char fingerprint[17];
    std::snprintf(fingerprint, sizeof fingerprint, "%016llx",
                  static_cast<unsigned long long>(Fingerprint(settingsFile)));
    return ReadablePart(saverName) + "-" + fingerprint;
}

} // namespace

bool UsesLocker(IniFile& ini) {
    return ini.ReadBool(OwnSection, LockerKey, true);
}

bool KeepsLogin(IniFile& ini) {
    return ini.ReadBool(OwnSection, KeepLoginKey, false);
}

bool ChangesPagesSeamlessly(IniFile& ini) {
    return ini.ReadBool(OwnSection, SeamlessKey, true);
}

std::string SaverIdentity(const SaverPaths& paths) {
    return IdentityOf(paths.SaverName, CanonicalFolderPath(paths.SettingsFile));
}

std::string SpelledSaverIdentity(const SaverPaths& paths) {
    return IdentityOf(paths.SaverName, paths.SettingsFile);
}

std::string SaverProfileSubfolder(const SaverPaths& paths) {
    return JoinPath(JoinPath("websaver", "profiles"), SaverIdentity(paths));
}

std::string ChromiumProfileFolder(std::string_view saverProfileFolder) {
    return JoinPath(saverProfileFolder, "chromium");
}

std::string SaverProfileFolder(const SaverPaths& paths, std::string_view userDataFolder) {
    return JoinPath(userDataFolder, SaverProfileSubfolder(paths));
}

} // namespace websaver
