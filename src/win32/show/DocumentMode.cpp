/*
 * Writes a per-user registry value, named after an executable, that sets the document mode of the
 * WebBrowser control in that program; the second function does so for the running executable.
 */
#include "win32/show/DocumentMode.h"

#include <windows.h>

#include "platform/ProgramPath.h"
#include "util/PathText.h"

namespace websaver {

namespace {

constexpr const char* EmulationKey =
    "Software\\Microsoft\\Internet Explorer\\Main\\FeatureControl\\FEATURE_BROWSER_EMULATION";
// IE11's document mode, whatever the page's own DOCTYPE says.
constexpr DWORD LatestDocumentMode = 11001;

} // namespace

bool AskForTheLatestDocumentMode(const std::string& programFileName) {
    HKEY key = nullptr;
    if (::RegCreateKeyExA(HKEY_CURRENT_USER, EmulationKey, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr,
                          &key, nullptr) != ERROR_SUCCESS)
        return false;
    bool written = false;
    // Only a missing value is written: an existing one, whatever its number, or a query that fails
    // in another way leaves written false.
    if (::RegQueryValueExA(key, programFileName.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_FILE_NOT_FOUND) {
        const DWORD mode = LatestDocumentMode;
        written = ::RegSetValueExA(key, programFileName.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&mode),
                                   sizeof mode) == ERROR_SUCCESS;
    }
    ::RegCloseKey(key);
    return written;
}

void AskForTheLatestDocumentModeOfThisProgram() {
    // The static's initialiser runs once, so a failed write is not tried again in this process.
    static const bool asked = [] {
        AskForTheLatestDocumentMode(std::string(FileNamePart(ProgramPath(nullptr))));
        return true;
    }();
    (void)asked;
}

} // namespace websaver
