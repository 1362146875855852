#pragma once

#include <string>

#include "platform/Registry.h"

namespace websaver {

// A hive kept in an INI file: one section per key path ("Software\Orvindale\TamselPro"), "@" for the
// default value, "dword:" and eight hexadecimal digits for a 32-bit value, text for anything else.
class IniFileRegistry final : public RegistryView {
public:
    explicit IniFileRegistry(std::string file) : m_file(std::move(file)) {}
    bool KeyExists(std::string_view keyPath) const override;
    std::optional<RegistryValue> ReadValue(std::string_view keyPath, std::string_view valueName) const override;

private:
    std::string m_file;
};

} // namespace websaver
