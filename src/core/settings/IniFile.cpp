/*
 * Puts the value conventions of settings files on top of the profile file, which does the reading
 * and writing. Booleans are read as integers and integers as text, so the typed reads all pass
 * through ReadString and share its length limit. The writes likewise end in WriteString, and
 * UpdateFile puts them on disk.
 */
#include "core/settings/IniFile.h"

#include <limits>

#include "util/IntegerText.h"

namespace websaver {

std::optional<int32_t> ParseSettingInteger(std::string_view text) {
    // The prefix is rewritten to the "$" form that the general conversion knows: "0x1F" becomes
    // "$1F", which is 31. A bare "0x" has no digits and goes on unchanged.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        return ParseSignedInteger("$" + std::string(text.substr(2)));
    return ParseSignedInteger(text);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key, std::string_view defaultValue) {
    return m_profile.GetString(section, key, defaultValue, TextBufferSize);
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key, int32_t defaultValue) {
    // A value that is no integer gives the caller's default, not an error.
    return ParseSettingInteger(ReadString(section, key, "")).value_or(defaultValue);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool defaultValue) {
    // The default travels as 1 or 0, so a value such as "2" or "-1" reads as true.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

std::vector<std::string> IniFile::ReadSection(std::string_view section) {
    return m_profile.GetKeyNames(section, KeyListBufferSize);
}

std::vector<std::string> IniFile::ReadEveryKey(std::string_view section) {
    return m_profile.GetKeyNames(section, std::numeric_limits<size_t>::max());
}

void IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value) {
    m_profile.WriteString(section, key, value);
}

void IniFile::WriteInteger(std::string_view section, std::string_view key, int32_t value) {
    WriteString(section, key, std::to_string(value));
}

void IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::optional<std::string> IniFile::ReadProblem() {
    switch (m_profile.ReadState()) {
    case FileRead::Whole:
    case FileRead::Missing:
        return std::nullopt;
    case FileRead::Partial:
        // The shift turns bytes into MiB: 8 << 20 bytes gives 8.
        return "the settings file " + FileName() + " is larger than " + std::to_string(LargestFile >> 20) +
               " MiB or could not be read whole: its settings are not read and it is never written";
    case FileRead::Refused:
        break;
    }
    return "the settings file " + FileName() +
           " is not a regular file that can be read: its settings are not read and it is never written";
}

} // namespace websaver
