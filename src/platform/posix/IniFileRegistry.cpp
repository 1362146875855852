/*
 * Serves registry lookups from an INI file. Each query reads and parses the file again, so a
 * change on disk shows in the next query.
 */
#include "platform/posix/IniFileRegistry.h"

#include "platform/RegularFile.h"
#include "platform/ini/IniDocument.h"
#include "util/IntegerText.h"
#include "util/TextCase.h"

namespace websaver {

namespace {

std::string_view SectionOf(std::string_view keyPath) {
    // Outer backslashes are dropped, so "\Software\Name\" and "Software\Name" find the same
    // section; inner ones stay.
    while (!keyPath.empty() && keyPath.front() == '\\')
        keyPath.remove_prefix(1);
    while (!keyPath.empty() && keyPath.back() == '\\')
        keyPath.remove_suffix(1);
    return keyPath;
}

IniDocument Load(const std::string& file) {
    return IniDocument::Parse(ReadRegularFile(file).bytes);
}

} // namespace

bool IniFileRegistry::KeyExists(std::string_view keyPath) const {
    return Load(m_file).HasSection(SectionOf(keyPath));
}

std::optional<RegistryValue> IniFileRegistry::ReadValue(std::string_view keyPath, std::string_view valueName) const {
    IniDocument document = Load(m_file);
    auto raw = document.FindValue(SectionOf(keyPath), valueName.empty() ? "@" : valueName);
    if (!raw)
        return std::nullopt;
    std::string_view text = *raw;
    RegistryValue value;
    if (StartsWithIgnoringAsciiCase(text, "dword:")) {
        // The dollar sign marks the digits as hexadecimal: "dword:0000001f" is parsed as
        // "$0000001f" and gives 31. Digits that do not parse make the value count as absent.
        auto number = ParseSignedInteger("$" + std::string(text.substr(6)));
        if (!number)
            return std::nullopt;
        value.type = RegistryValue::Type::Dword;
        value.dword = static_cast<uint32_t>(*number);
        return value;
    }
    // One outer pair of quotes is removed; the size test keeps a lone quote from serving as both
    // ends.
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        text = text.substr(1, text.size() - 2);
    value.text = std::string(text);
    return value;
}

} // namespace websaver
